#include "author/winning_texts.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "skr/entry_line.h"
#include "store/byte_order.h"

namespace lfx {
namespace {

class OwnedKeys : public ByteView {
 public:
  OwnedKeys(std::unique_ptr<char[]> bytes, size_t size) : ByteView(std::string_view(bytes.get(), size)), bytes_(std::move(bytes)) {}

 private:
  std::unique_ptr<char[]> bytes_;
};

// The keys [begin, end) of the scan: every key's bytes, and the text of each that is the last
// of its key. Whether a key is the last of its lines the one behind it tells.
class Gather : public SideTask {
 public:
  void Run() override {
    const std::vector<KeyLine>& keys = scan->keys;
    for (size_t k = begin; k < end; ++k) {
      BytesOfOrder(keys[k].key, key_bytes + 8 * k);
      const bool last = k + 1 == keys.size() || keys[k + 1].table != keys[k].table || keys[k + 1].key != keys[k].key;
      if (!last) continue;
      // The lines lie all over the list: ask for those a few keys ahead early.
      if (k + 16 < end) __builtin_prefetch(scan->entries[keys[k + 16].at].data());
      const EntryLine entry = SplitEntryLine(scan->entries[keys[k].at]);
      texts[keys[k].at].at = static_cast<uint32_t>(entry.text.data() - list->data());
      texts[keys[k].at].size = static_cast<uint32_t>(entry.text.size());
    }
  }
  const Scan* scan = nullptr;
  const ByteView* list = nullptr;
  char* key_bytes = nullptr;
  WinningTexts::Place* texts = nullptr;
  size_t begin = 0, end = 0;
};

}  // namespace

std::string_view WinningTexts::Key(size_t k) const {
  const char* bytes = keys->data() + 8 * k;
  return std::string_view(bytes, strnlen(bytes, 8));
}

WinningTexts GatherWinningTexts(const Scan& scan, const ByteView& list, SideWork* side) {
  WinningTexts winning;
  const size_t count = scan.keys.size();
  std::unique_ptr<char[]> key_bytes(new char[8 * count + 1]);
  size_t lines = 0;
  for (const KeyLine& key : scan.keys) lines = std::max<size_t>(lines, key.at + 1);
  winning.texts.resize(lines);
  const size_t parts = HelpersOf(side) > 0 && count >= static_cast<size_t>(side->LinesWorthATask())
                           ? 1 + static_cast<size_t>(HelpersOf(side))
                           : 1;
  std::vector<Gather> tasks(parts);
  for (size_t p = 0; p < parts; ++p) {
    tasks[p].scan = &scan;
    tasks[p].list = &list;
    tasks[p].key_bytes = key_bytes.get();
    tasks[p].texts = winning.texts.data();
    tasks[p].begin = count * p / parts;
    tasks[p].end = count * (p + 1) / parts;
  }
  RunTogether(side, tasks);
  winning.keys = OwnKeyBytes(std::move(key_bytes), count);
  return winning;
}

SharedBytes OwnKeyBytes(std::unique_ptr<char[]> bytes, size_t keys) {
  return std::make_shared<const OwnedKeys>(std::move(bytes), 8 * keys);
}

}  // namespace lfx
