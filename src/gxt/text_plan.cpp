#include "gxt/text_plan.h"

#include <algorithm>
#include <cstring>

#include "store/byte_order.h"

namespace lfx {
namespace {

// The texts of a table's file. An entry keeps one of them when its span still points there
// (as the reader left it), or when the list set the very text that its row gives there.
class FileTexts {
 public:
  // Copies of what the loops over a table's entries read, which stores into the plan cannot
  // change behind their back.
  explicit FileTexts(const TTable& table)
      : entries_(table.Entries.data()),
        rows_(table.File.bytes.data() + table.File.rows),
        data_(reinterpret_cast<const unsigned char*>(table.File.bytes.data()) + table.File.texts),
        size_(table.File.bytes.size() > table.File.texts ? table.File.bytes.size() - table.File.texts : 0),
        from_file_(table.File.entries),
        packed_(table.File.texts_packed) {}

  // True with the text's offset in the text data when entry j keeps one of them.
  LFX_ALWAYS_INLINE bool Kept(int j, uint32_t& offset) const {
    return Holds(entries_[j].Value, offset) || (j <= from_file_ && SameAsRow(j, offset));
  }
  // Where the reader left it.
  LFX_ALWAYS_INLINE bool Holds(const TextSpan& value, uint32_t& offset) const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(value.bytes());
    const uintptr_t begin = reinterpret_cast<uintptr_t>(data_);
    if (!value.wide() || at < begin || at - begin >= size_) return false;
    offset = static_cast<uint32_t>(at - begin);
    return 2 * static_cast<size_t>(value.size()) + 2 <= size_ - offset;
  }
  // Set by the list to the text its row gives; rare, and kept out of the loops' way.
  bool SameAsRow(int j, uint32_t& offset) const;

  // The text offset that entry j's row gives.
  LFX_ALWAYS_INLINE uint32_t RowOffset(int j) const {
    uint32_t offset;
    std::memcpy(&offset, rows_ + 12 * static_cast<size_t>(j - 1), 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    offset = __builtin_bswap32(offset);
#endif
    return offset;
  }

 private:
  // The units of `value` and a zero unit, at `at`; most texts differ in their first unit.
  bool Equal(const unsigned char* at, const TextSpan& value) const {
    const unsigned char* end = data_ + size_;
    for (uint32_t i = 0;; ++i, at += 2) {
      if (end - at < 2) return false;
      const char16_t unit = static_cast<char16_t>(at[0] | at[1] << 8);
      if (i == value.size()) return unit == 0;
      if (unit != value[i] || unit == 0) return false;
    }
  }

  const TData* entries_;
  const char* rows_;
  const unsigned char* data_;
  size_t size_;
  int32_t from_file_;
  bool packed_;
};

bool FileTexts::SameAsRow(int j, uint32_t& offset) const {
  const TextSpan& value = entries_[j].Value;
  offset = RowOffset(j);
  if (packed_) {
    // Texts of another length differ, without reading them.
    const uint32_t end = j < from_file_ ? RowOffset(j + 1) : static_cast<uint32_t>(size_);
    if (end - offset != 2 * value.size() + 2) return false;
  }
  return offset < size_ && Equal(data_ + offset, value);
}

// Nothing of the table changed and its block holds only what the games and a save keep:
// every row still on the text it pointed at, the rows in key order, the TDAT exact.
bool StandsAsRead(const TTable& table, int64_t other_bytes) {
  if (!table.File.whole || table.Count != table.File.entries || other_bytes != 0) return false;
  const FileTexts texts(table);
  uint64_t last = 0;
  for (int j = 1; j <= table.Count; ++j) {
    uint32_t offset;
    if (!texts.Kept(j, offset) || offset != texts.RowOffset(j)) return false;
    const uint64_t order = OrderOfEightBytes(table.Entries[j].Key);
    if (order < last) return false;
    last = order;
  }
  return true;
}

}  // namespace

namespace {

struct ByOrder {
  bool operator()(const OrderedEntry& a, const OrderedEntry& b) const { return a.order < b.order; }
};

}  // namespace

void SortByOrder(std::vector<OrderedEntry>& items) {
  // Mostly a sorted run followed by another (a patched table's file rows, in key order
  // already, and the rows a list added, in key order too): merging the two runs gives what a
  // stable sort would.
  const ByOrder by_order;
  const auto second = std::is_sorted_until(items.begin(), items.end(), by_order);
  if (second == items.end()) return;
  if (std::is_sorted(second, items.end(), by_order)) std::inplace_merge(items.begin(), second, items.end(), by_order);
  else std::stable_sort(items.begin(), items.end(), by_order);
}

void TextPlan::Make(const TTable& table) {
  const int count = table.Count;
  rows_.resize(static_cast<size_t>(count));
  OrderedEntry* const rows = rows_.data();
  const TData* const entries = table.Entries.data();
  const FileTexts texts(table);
  stretches_.clear();
  int64_t other_bytes = 0;
  // The file's texts mostly stand in row order: laid out as they come, as in
  // MakeInFileOrder, unless one turns up before the stretch it belongs to. The stretch being
  // laid stays in locals.
  bool open = false;
  uint32_t from = 0, to = 0;
  int64_t base = 0;  // where the open stretch goes
  const int from_file = std::min(count, table.File.entries);
  for (int j = 1; j <= count; ++j) {
    const TextSpan& value = entries[j].Value;
    const uint32_t bytes = 2 * value.size() + 2;
    uint32_t offset;
    if (!texts.Holds(value, offset) && (j > from_file || !texts.SameAsRow(j, offset))) {
      other_bytes += bytes;
      rows[j - 1] = OrderedEntry{OrderOfEightBytes(entries[j].Key), kUnplaced, j};
      continue;
    }
    if (open && offset >= from && offset <= to) {
      to = std::max(to, offset + bytes);
      rows[j - 1] = OrderedEntry{OrderOfEightBytes(entries[j].Key), static_cast<uint32_t>(base + (offset - from)), j};
      continue;
    }
    if (open && offset < from) return MakeInFileOrder(table);
    if (open) {
      stretches_.push_back(Stretch{from, to});
      base += to - from;
    }
    open = true;
    from = offset;
    to = offset + bytes;
    rows[j - 1] = OrderedEntry{OrderOfEightBytes(entries[j].Key), static_cast<uint32_t>(base), j};
  }
  if (open) {
    stretches_.push_back(Stretch{from, to});
    base += to - from;
  }
  kept_bytes_ = base;
  other_bytes_ = other_bytes;
  as_it_stands_ = StandsAsRead(table, other_bytes_);
}

void TextPlan::Measure(const TTable& table) {
  if (!table.File.texts_packed) return Make(table);
  // No two of the file's texts overlap, so neither do those the table keeps: the text data
  // is as long as all texts.
  int64_t total = 0;
  for (int j = 1; j <= table.Count; ++j) total += 2 * (static_cast<int64_t>(table.Entries[j].Value.size()) + 1);
  kept_bytes_ = total;
  other_bytes_ = 0;
  stretches_.clear();
  as_it_stands_ = StandsAsRead(table, 0);
}

void TextPlan::MakeInFileOrder(const TTable& table) {
  const int count = table.Count;
  const FileTexts texts(table);
  rows_.resize(static_cast<size_t>(count));
  kept_.resize(static_cast<size_t>(count));
  size_t kept = 0;
  other_bytes_ = 0;
  for (int j = 1; j <= count; ++j) {
    const uint32_t bytes = 2 * table.Entries[j].Value.size() + 2;
    uint32_t offset;
    rows_[static_cast<size_t>(j - 1)] = OrderedEntry{OrderOfEightBytes(table.Entries[j].Key), kUnplaced, j};
    if (texts.Kept(j, offset)) kept_[kept++] = OrderedEntry{offset, offset + bytes, j};
    else other_bytes_ += bytes;
  }
  kept_.resize(kept);
  // In the file's order, each text joins the stretch it begins in or right behind.
  SortByOrder(kept_);
  stretches_.clear();
  int64_t base = 0;  // where the last stretch goes
  for (const OrderedEntry& text : kept_) {
    const uint32_t from = static_cast<uint32_t>(text.order);
    if (!stretches_.empty() && from <= stretches_.back().to) {
      Stretch& last = stretches_.back();
      last.to = std::max(last.to, text.at);
      rows_[static_cast<size_t>(text.entry - 1)].at = static_cast<uint32_t>(base + (from - last.from));
      continue;
    }
    if (!stretches_.empty()) base += stretches_.back().to - stretches_.back().from;
    stretches_.push_back(Stretch{from, text.at});
    rows_[static_cast<size_t>(text.entry - 1)].at = static_cast<uint32_t>(base);
  }
  if (!stretches_.empty()) base += stretches_.back().to - stretches_.back().from;
  kept_bytes_ = base;
  as_it_stands_ = StandsAsRead(table, other_bytes_);
}

}  // namespace lfx
