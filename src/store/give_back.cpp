#include "store/give_back.h"

#include <algorithm>
#include <cstdint>

#include "store/table_store.h"
#include "system/memory_hint.h"

namespace lfx {
namespace {

// A place in a block, moved back to a boundary that is a whole page for any page size, or to
// the block's start: the shares of two tasks meet there, so no page between them is left out.
uintptr_t CutAt(const MemoryBlock& block, size_t offset) {
  constexpr uintptr_t kBoundary = uintptr_t{1} << 20;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(block.data);
  return std::max(begin, (begin + offset) & ~(kBoundary - 1));
}

class GiveBackShare : public SideTask {
 public:
  void Run() override {
    size_t before = 0;  // the bytes of the blocks ahead of this one
    for (const MemoryBlock& block : *blocks) {
      const size_t end = before + block.size;
      if (end > from && before < to) {
        const uintptr_t first = from > before ? CutAt(block, from - before) : reinterpret_cast<uintptr_t>(block.data);
        const uintptr_t last = to < end ? CutAt(block, to - before) : reinterpret_cast<uintptr_t>(block.data) + block.size;
        if (last > first) DiscardContents(reinterpret_cast<void*>(first), last - first);
      }
      before = end;
    }
  }

  const std::vector<MemoryBlock>* blocks = nullptr;
  size_t from = 0, to = 0;  // of all the blocks' bytes, end to end
};

}  // namespace

void GiveBackTogether(const std::vector<MemoryBlock>& blocks, SideWork* side) {
  const int helpers = HelpersOf(side);
  if (helpers == 0) return;
  size_t total = 0;
  for (const MemoryBlock& block : blocks) total += block.size;
  const int64_t worth = std::max<int64_t>(1, side->BytesWorthATask());
  const size_t parts = static_cast<size_t>(std::min<int64_t>(helpers + 1, static_cast<int64_t>(total) / worth));
  if (parts < 2) return;
  std::vector<GiveBackShare> shares(parts);
  for (size_t p = 0; p < parts; ++p) {
    shares[p].blocks = &blocks;
    shares[p].from = total / parts * p;
    shares[p].to = p + 1 == parts ? total : total / parts * (p + 1);
  }
  RunTogether(side, shares);
}

// The store's part of it, here beside the rest and built for size like it.
void TableStore::ClearGivingBack(SideWork* side) {
  std::vector<MemoryBlock> blocks;
  for (TTable& table : tables_) blocks.push_back(MemoryBlock{table.Entries.data(), table.Entries.capacity() * sizeof(TData)});
  for (const std::vector<SharedBytes>* buffers : {&retained_, &owned_texts_}) {
    for (const SharedBytes& buffer : *buffers) {
      if (buffer.use_count() == 1) blocks.push_back(MemoryBlock{const_cast<char*>(buffer->data()), buffer->size()});
    }
  }
  GiveBackTogether(blocks, side);
  Clear();
}

}  // namespace lfx
