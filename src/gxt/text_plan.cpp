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
    return Holds(entries_[j].Value(), offset) || (j <= from_file_ && SameAsRow(j, offset));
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
  const TextSpan& value = entries_[j].Value();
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
    const uint64_t order = OrderOfEightBytes(table.Entries[j].Key());
    if (order < last) return false;
    last = order;
  }
  return true;
}

}  // namespace

namespace {

// Lays the kept texts, in the file's order, into stretches one behind the other: each text
// joins the stretch it begins in or right behind.
class StretchLayer {
 public:
  explicit StretchLayer(std::vector<TextPlan::Stretch>& stretches) : stretches_(stretches) { stretches_.clear(); }
  // Where the text from `begin` to `end` of the file's text data goes; kUnplaced when it
  // begins before the text before it, out of the file's order (so texts that rows share
  // come one behind the other).
  LFX_ALWAYS_INLINE uint32_t Add(uint32_t begin, uint32_t end) {
    if (open_ && begin < last_) return kUnplaced;
    if (open_ && begin <= to_) {
      // A text that rows share is decoded once.
      if (begin == last_) shared_units_ += (end - begin) / 2 - 1;
      last_ = begin;
      to_ = std::max(to_, end);
      return static_cast<uint32_t>(base_ + (begin - from_));
    }
    if (open_) {
      stretches_.push_back(TextPlan::Stretch{from_, to_});
      base_ += to_ - from_;
    }
    open_ = true;
    from_ = last_ = begin;
    to_ = end;
    return static_cast<uint32_t>(base_);
  }
  // The length of all stretches.
  int64_t Close() {
    if (open_) {
      stretches_.push_back(TextPlan::Stretch{from_, to_});
      base_ += to_ - from_;
      open_ = false;
    }
    return base_;
  }
  int64_t shared_units() const { return shared_units_; }

 private:
  std::vector<TextPlan::Stretch>& stretches_;
  bool open_ = false;
  uint32_t from_ = 0, to_ = 0, last_ = 0;
  int64_t base_ = 0;  // where the open stretch goes
  int64_t shared_units_ = 0;
};

}  // namespace

void TextPlan::Make(const TTable& table, bool keep) {
  const int count = table.Count;
  rows_.resize(static_cast<size_t>(count));
  OrderedEntry* const rows = rows_.data();
  const TData* const entries = table.Entries.data();
  const FileTexts texts(table);
  StretchLayer layer(stretches_);
  int64_t other_bytes = 0, units = 0;
  // The file's texts mostly stand in row order: laid out as they come, unless one turns up
  // before the stretch it belongs to.
  const int from_file = keep ? std::min(count, table.File.entries) : 0;
  for (int j = 1; j <= count; ++j) {
    const TextSpan& value = entries[j].Value();
    const uint32_t bytes = 2 * value.size() + 2;
    units += value.size();
    uint32_t offset, at = kUnplaced;
    if (!(keep && texts.Holds(value, offset)) && (j > from_file || !texts.SameAsRow(j, offset))) {
      other_bytes += bytes;
    } else {
      at = layer.Add(offset, offset + bytes);
      if (at == kUnplaced) return MakeInFileOrder(table);
    }
    rows[j - 1] = OrderedEntry{OrderOfEightBytes(entries[j].Key()), at, j};
  }
  kept_bytes_ = layer.Close();
  other_bytes_ = other_bytes;
  units_ = units;
  distinct_units_ = units - layer.shared_units();
  as_it_stands_ = keep && StandsAsRead(table, other_bytes_);
}

void TextPlan::Measure(const TTable& table, bool keep) {
  if (!keep || !table.File.texts_packed) return Make(table, keep);
  // No two of the file's texts overlap, so neither do those the table keeps: the text data
  // is as long as all texts.
  int64_t units = 0;
  for (int j = 1; j <= table.Count; ++j) units += table.Entries[j].Value().size();
  kept_bytes_ = 2 * (units + table.Count);
  other_bytes_ = 0;
  units_ = distinct_units_ = units;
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
  units_ = 0;
  for (int j = 1; j <= count; ++j) {
    const uint32_t bytes = 2 * table.Entries[j].Value().size() + 2;
    uint32_t offset;
    units_ += table.Entries[j].Value().size();
    rows_[static_cast<size_t>(j - 1)] = OrderedEntry{OrderOfEightBytes(table.Entries[j].Key()), kUnplaced, j};
    if (texts.Kept(j, offset)) kept_[kept++] = OrderedEntry{offset, offset + bytes, j};
    else other_bytes_ += bytes;
  }
  kept_.resize(kept);
  SortByOrder(kept_);
  StretchLayer layer(stretches_);
  for (const OrderedEntry& text : kept_) rows_[static_cast<size_t>(text.entry - 1)].at = layer.Add(static_cast<uint32_t>(text.order), text.at);
  kept_bytes_ = layer.Close();
  distinct_units_ = units_ - layer.shared_units();
  as_it_stands_ = StandsAsRead(table, other_bytes_);
}

}  // namespace lfx
