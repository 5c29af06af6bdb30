#include "store/give_back.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/posix_side_work.h"
#include "fakes/scripted_platform.h"
#include "store/table_store.h"
#include "system/memory_hint.h"

namespace lfx {
namespace {

// Blocks that begin and end inside a page, the way allocations lie, in bytes of 0xAB.
struct Blocks {
  explicit Blocks(const std::vector<size_t>& sizes) {
    for (size_t size : sizes) {
      // Allocated page by page and entered 100 bytes in, so that a block's first and last
      // pages are partly outside it.
      const size_t page = kHintPage;
      buffers.emplace_back(new char[size + 2 * page]);
      const uintptr_t start = (reinterpret_cast<uintptr_t>(buffers.back().get()) + page - 1) / page * page + 100;
      char* data = reinterpret_cast<char*>(start);
      std::memset(data, 0xAB, size);
      blocks.push_back(MemoryBlock{data, size});
    }
  }
  std::vector<std::unique_ptr<char[]>> buffers;
  std::vector<MemoryBlock> blocks;
};

// Per block: the bytes still 0xAB, and the bytes that read as zeros.
void CountBytes(const MemoryBlock& block, size_t& kept, size_t& zero) {
  kept = zero = 0;
  const unsigned char* bytes = static_cast<const unsigned char*>(block.data);
  for (size_t i = 0; i < block.size; ++i) {
    kept += bytes[i] == 0xAB;
    zero += bytes[i] == 0;
  }
}

// The whole pages inside a block, in bytes, as the hints count pages.
size_t WholePagesIn(const MemoryBlock& block) {
  const uintptr_t page = kHintPage;
  const uintptr_t begin = reinterpret_cast<uintptr_t>(block.data);
  const uintptr_t first = (begin + page - 1) / page * page, last = (begin + block.size) / page * page;
  return last > first ? last - first : 0;
}

TEST(GiveBackTogether, TheHelpersGiveBackEveryWholePageOfEveryBlockAndNothingElse) {
  // Many small blocks (a store's tables) and a few large ones (a list), on real threads: the
  // shares cut blocks in the middle, and every page at a cut goes back once.
  std::vector<size_t> sizes;
  for (int i = 0; i < 40; ++i) sizes.push_back(300000 + 4099 * static_cast<size_t>(i));
  sizes.push_back(size_t{9} << 20);
  sizes.push_back((size_t{13} << 20) + 77);
  sizes.push_back(5000);  // within two pages: none of it is a whole page
  Blocks memory(sizes);
  PosixSideWork side;
  if (HelpersOf(&side) == 0) GTEST_SKIP() << "one processor: nothing runs alongside";
  GiveBackTogether(memory.blocks, &side);
  for (const MemoryBlock& block : memory.blocks) {
    size_t kept = 0, zero = 0;
    CountBytes(block, kept, zero);
    EXPECT_EQ(zero, WholePagesIn(block)) << "a block of " << block.size << " bytes";
    EXPECT_EQ(kept, block.size - WholePagesIn(block)) << "a block of " << block.size << " bytes";
  }
}

TEST(GiveBackTogether, NothingGoesBackWithoutHelpersOrForLessThanATasksWorth) {
  Blocks memory({size_t{6} << 20, size_t{3} << 20});
  PosixSideWork side;
  const std::vector<MemoryBlock> small{MemoryBlock{memory.blocks[1].data, size_t{3} << 20}};
  // Without helpers the exit does the same work; 3 MiB is less than two tasks' worth.
  GiveBackTogether(memory.blocks, nullptr);
  GiveBackTogether(small, &side);
  for (const MemoryBlock& block : memory.blocks) {
    size_t kept = 0, zero = 0;
    CountBytes(block, kept, zero);
    EXPECT_EQ(kept, block.size);
  }
}

TEST(TableStoreGivingBack, ABufferSomebodyElseHoldsKeepsItsBytesAndTheStoreEndsEmpty) {
  // The scripted machine shares out any size among its helpers, in one thread.
  ScriptedSideWork side;
  const std::string text(size_t{3} << 20, 'x');
  const SharedBytes held = ShareBytes(std::string(text));
  TableStore store;
  store.Retain(held);
  store.Retain(ShareBytes(std::string(size_t{2} << 20, 'y')));  // the store's alone
  const int t = store.AddTable("MAIN");
  for (int j = 0; j < 20000; ++j) store.AppendRetainedEntry(t, std::string_view(held->data() + j, 7), TextSpan());
  store.ClearGivingBack(&side);
  EXPECT_EQ(store.TableCount(), 0);
  EXPECT_EQ(std::string_view(*held), text);
}

}  // namespace
}  // namespace lfx
