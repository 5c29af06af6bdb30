#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>
#include "base/simd.h"
#if LFX_SSE2
#include <emmintrin.h>
#endif

#include "gxt/entry_sort.h"
#include "gxt/gxt_format.h"

namespace lfx {
namespace {

constexpr int64_t kRowSize = 12;

class Reader {
 public:
  // A reader that only checks keeps no entries: the store gets the tables and their blocks.
  Reader(const SharedBytes& bytes, TableStore& store, GxtReadResult& result, bool check_only = false)
      : data_(reinterpret_cast<const unsigned char*>(bytes->data())),
        size_(static_cast<int64_t>(bytes->size())),
        store_(store),
        result_(&result),
        check_only_(check_only) {}
  // A reader moved along with the result it reports into.
  void Rebind(GxtReadResult& result) { result_ = &result; }

  void Read(const SharedBytes& bytes) {
    store_.Clear();
    store_.Retain(bytes);
    if (!HasTag(0, "TKEY") && !HasTag(0, "TABL")) return Fail(GxtError::kHeaderNotFound);
    result_->header_accepted = true;
    result_->is_vc = HasTag(0, "TABL");
    if (!result_->is_vc) {
      int t = store_.AddTable("MAIN");
      result_->table = "MAIN";
      ReadKeyBlock(t, 0, 0);
      // Padding behind the text data: zeros up to a multiple of 4.
      const int64_t end = static_cast<int64_t>(store_.Table(t).File.bytes.size());
      FileLayout layout;
      layout.padded_end = !failed() && end < size_ && size_ % 4 == 0 && size_ - end < 4 && AllZero(end, size_);
      store_.SetLayout(layout);
      return;
    }
    ReadDirectory();
  }

 private:
  void Fail(GxtError error) {
    if (result_->error == GxtError::kNone) result_->error = error;
  }
  bool failed() const { return result_->error != GxtError::kNone; }
  bool AllZero(int64_t from, int64_t to) const {
    for (int64_t at = from; at < to; ++at) {
      if (data_[at] != 0) return false;
    }
    return true;
  }

  bool Has(int64_t position, int64_t length) const {
    return position >= 0 && length >= 0 && position <= size_ && length <= size_ - position;
  }
  bool HasTag(int64_t position, const char* tag) const {
    return Has(position, 4) && std::memcmp(data_ + position, tag, 4) == 0;
  }
  int32_t Int32At(int64_t position) const {
    uint32_t value = static_cast<uint32_t>(data_[position]) | static_cast<uint32_t>(data_[position + 1]) << 8 |
                     static_cast<uint32_t>(data_[position + 2]) << 16 |
                     static_cast<uint32_t>(data_[position + 3]) << 24;
    return static_cast<int32_t>(value);
  }
  // The games read a short name up to its first zero byte; what follows is padding.
  std::string ShortNameAt(int64_t position) const { return std::string(ShortNameViewAt(position)); }
  // In the file's bytes, where the store keeps the keys it reads.
  // The caller has checked that the eight bytes lie in the file.
  std::string_view ShortNameViewAt(int64_t position) const {
    const char* name = reinterpret_cast<const char*>(data_ + position);
    uint64_t bytes;
    std::memcpy(&bytes, name, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    bytes = __builtin_bswap64(bytes);
#endif
    // A high bit for each zero byte (and maybe for bytes after the first zero, which the
    // lowest one set ignores).
    const uint64_t zeros = (bytes - 0x0101010101010101ull) & ~bytes & 0x8080808080808080ull;
    return std::string_view(name, zeros == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(zeros)) / 8);
  }

  // The directory's length, its count of rows and its MAIN row.
  bool DirectoryHead(int64_t& count, int64_t& blocks_start) {
    if (!Has(4, 4)) return Fail(GxtError::kTruncated), false;
    int32_t length = Int32At(4);
    if (length < 0) return Fail(GxtError::kDirectoryLength), false;
    count = length / kRowSize;
    if (count > kMaxTables) return Fail(GxtError::kTooManyTables), false;
    blocks_start = 8 + static_cast<int64_t>(length);
    if (!Has(8, length)) return Fail(GxtError::kDirectoryLength), false;
    // The game looks every table up behind MAIN, which it needs in any case.
    bool has_main = false;
    for (int64_t i = 0; i < count; ++i) has_main = has_main || ShortNameAt(8 + kRowSize * i) == "MAIN";
    if (!has_main) return Fail(GxtError::kNoMainTable), false;
    return true;
  }

  // Row i of the directory: the table's name, and where its block and its TKEY tag begin.
  bool DirectoryRow(int64_t i, int64_t blocks_start, GxtTableAt& table) {
    int64_t row = 8 + kRowSize * i;
    table.row = row;
    table.name = ShortNameAt(row);
    result_->table = table.name;
    table.block = Int32At(row + 8);
    if (table.block < blocks_start || table.block >= size_) return Fail(GxtError::kBlockPosition), false;
    table.tag = table.block;
    if (table.name != "MAIN") {
      if (!Has(table.block, 8)) return Fail(GxtError::kTruncated), false;
      std::string found = ShortNameAt(table.block);
      if (found != table.name) {
        result_->found = found;
        return Fail(GxtError::kNameMismatch), false;
      }
      table.tag = table.block + 8;
    }
    if (!Has(table.tag, 4)) return Fail(GxtError::kTruncated), false;
    if (!HasTag(table.tag, "TKEY")) return Fail(GxtError::kTkeyExpected), false;
    return true;
  }

  void ReadDirectory() {
    int64_t count = 0, blocks_start = 0;
    if (!DirectoryHead(count, blocks_start)) return;
    bool aligned = true;
    for (int64_t i = 0; i < count && !failed(); ++i) {
      GxtTableAt table;
      if (!DirectoryRow(i, blocks_start, table)) return;
      const int t = store_.AddTable(table.name);
      ReadTable(t, table);
      aligned = aligned && table.block % 4 == 0;
    }
    FileLayout layout;
    layout.aligned = aligned;
    layout.padded_end = aligned && size_ % 4 == 0;
    store_.SetLayout(layout);
  }

 public:
  // A vice city file's tables, if its header and every row of its directory are sound. The
  // system may map a large page of its cache around each table's first bytes as they are
  // looked at (2 MiB on x86-64, its largest): those go back to `bytes` at once, or the plan
  // would hold most of a file of large tables until the reads give each table back.
  bool PlanTables(std::vector<GxtTableAt>& tables, const ByteView& bytes) {
    if (!HasTag(0, "TABL")) return false;
    int64_t count = 0, blocks_start = 0;
    if (!DirectoryHead(count, blocks_start)) return false;
    tables.resize(static_cast<size_t>(count));
    constexpr int64_t kLargestPage = int64_t{2} << 20;
    for (int64_t i = 0; i < count; ++i) {
      GxtTableAt& table = tables[static_cast<size_t>(i)];
      if (!DirectoryRow(i, blocks_start, table)) return false;
      if (Has(table.tag + 4, 4)) table.rows = std::max(0, Int32At(table.tag + 4));
      if (table.block >= kLargestPage) {
        bytes.Unload(static_cast<size_t>(table.block / kLargestPage * kLargestPage), static_cast<size_t>(kLargestPage));
      }
    }
    return true;
  }

  // Reads the key block of table t, planned before.
  void ReadTable(int t, const GxtTableAt& table, bool give_back = true) {
    ReadKeyBlock(t, table.block, table.tag, reinterpret_cast<const char*>(data_ + table.row));
    // The rest of a run reads a table's bytes again only where it patches or writes that
    // table: a large file need not stay in memory whole meanwhile.
    if (give_back) store_.UnloadTable(t);
  }
  // How many text units the tables read so far decoded.
  int64_t DecodedUnits() const { return size_ - text_budget_; }

 private:

  // The block begins at `block`, its TKEY tag at p; its directory row names it at
  // `directory_name`, where it has one.
  void ReadKeyBlock(int t, int64_t block, int64_t p, const char* directory_name = nullptr) {
    furthest_ = p;
    if (!Has(p + 4, 4)) return Fail(GxtError::kTruncated);
    int32_t length = Int32At(p + 4);
    if (length < 0) return Fail(GxtError::kKeyBlockLength);
    int64_t count = length / kRowSize;
    if (count > kMaxEntries) return Fail(GxtError::kTooManyEntries);
    if (!Has(p + 8, length)) return Fail(GxtError::kKeyBlockLength);
    if (!HasTag(p + 8 + length, "TDAT")) return Fail(GxtError::kTdatNotFound);
    if (count == 0) return Fail(GxtError::kEmptyKeyBlock);
    const int64_t rows = p + 8;
    const int64_t text_data = p + 16 + static_cast<int64_t>(length);
    spans_.resize(static_cast<size_t>(count));
    const int64_t budget = text_budget_;
    bool shared = false;
    if (!ReadTexts(rows, count, text_data)) {
      if (result_->error != GxtError::kTooMuchText) return;
      shared = true;
      // Rows may share one text: decode each distinct offset once, and charge it once.
      result_->error = GxtError::kNone;
      text_budget_ = budget;
      if (!ReadSharedTexts(rows, count, text_data)) return;
    }
    if (!check_only_) {
      // Room for a list's additions up front: growing a large table later moves all of it.
      store_.Reserve(t, static_cast<size_t>(std::min<int64_t>(kMaxEntries, count + count / 2 + 16)));
      store_.PrepareToAppend(t, static_cast<size_t>(count));
      for (int64_t j = 0; j < count; ++j) store_.AppendRetainedEntry(t, ShortNameViewAt(rows + kRowSize * j + 4), spans_[j]);
    }
    result_->key.clear();
    const int32_t text_length = Int32At(text_data - 4);
    const int64_t tdat_end = text_data + static_cast<int64_t>(text_length);
    FileBlock file;
    file.whole = length == kRowSize * count && text_length >= 0 && furthest_ <= tdat_end && tdat_end <= size_;
    const int64_t end = file.whole ? tdat_end : furthest_;
    file.bytes = std::string_view(reinterpret_cast<const char*>(data_) + block, static_cast<size_t>(end - block));
    file.entries = static_cast<int32_t>(count);
    file.rows = static_cast<uint32_t>(rows - block);
    file.texts = static_cast<uint32_t>(text_data - block);
    file.texts_packed = !shared && file.whole && furthest_ == tdat_end && Packed(count, text_data);
    file.directory_name = directory_name;
    store_.SetFileBlock(t, file);
  }

  bool TextStart(int64_t rows, int64_t j, int64_t text_data, int64_t& start) {
    int64_t offset = Int32At(rows + kRowSize * j);
    start = text_data + offset;
    if (offset >= 0 && start < size_) return true;
    result_->key = ShortNameAt(rows + kRowSize * j + 4);
    Fail(GxtError::kTextOffset);
    return false;
  }

  bool ReadTexts(int64_t rows, int64_t count, int64_t text_data) {
    for (int64_t j = 0; j < count; ++j) {
      int64_t start;
      if (!TextStart(rows, j, text_data, start)) return false;
      if (!ReadText(start, spans_[j])) {
        result_->key = ShortNameAt(rows + kRowSize * j + 4);
        return false;
      }
    }
    return true;
  }

  // Each text begins where the one of the row before ends, the first at the text data's start.
  bool Packed(int64_t count, int64_t text_data) const {
    const char* end = reinterpret_cast<const char*>(data_ + text_data);
    bool packed = true;
    for (int64_t j = 0; j < count; ++j) {
      packed &= spans_[j].bytes() == end;
      end = spans_[j].bytes() + 2 * static_cast<size_t>(spans_[j].size()) + 2;
    }
    return packed;
  }

  bool ReadSharedTexts(int64_t rows, int64_t count, int64_t text_data) {
    std::vector<OrderedEntry> by_start(static_cast<size_t>(count));  // order: start, entry: row
    for (int64_t j = 0; j < count; ++j) {
      int64_t start;
      if (!TextStart(rows, j, text_data, start)) return false;
      by_start[j] = OrderedEntry{static_cast<uint64_t>(start), 0, static_cast<int32_t>(j)};
    }
    SortByOrder(by_start);
    for (size_t i = 0; i < by_start.size(); ++i) {
      const int64_t j = by_start[i].entry;
      if (i > 0 && by_start[i - 1].order == by_start[i].order) {
        spans_[j] = spans_[by_start[i - 1].entry];
      } else if (!ReadText(static_cast<int64_t>(by_start[i].order), spans_[j])) {
        result_->key = ShortNameAt(rows + kRowSize * j + 4);
        return false;
      }
    }
    return true;
  }

  bool ReadText(int64_t start, TextSpan& value) {
    int64_t end = start;
#if LFX_SSE2
    // Eight units at a time up to the eight that hold a zero unit, then right onto it.
    const __m128i zero = _mm_setzero_si128();
    while (end + 16 <= size_) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data_ + end));
      const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi16(units, zero));
      if (zeros != 0) {
        end += __builtin_ctz(static_cast<unsigned>(zeros));
        break;
      }
      end += 16;
    }
#endif
    // Four units at a time while no zero unit is among them.
    while (end + 8 < size_) {
      uint64_t units;
      std::memcpy(&units, data_ + end, 8);
      if (((units - 0x0001000100010001ull) & ~units & 0x8000800080008000ull) != 0) break;
      end += 8;
    }
    while (end + 1 < size_ && (data_[end] | data_[end + 1]) != 0) end += 2;
    if (end + 1 >= size_) {
      Fail(GxtError::kTextUnterminated);
      return false;
    }
    int64_t units = (end - start) / 2;
    furthest_ = std::max(furthest_, end + 2);
    // Overlapping texts would let a crafted file decode far more than it holds.
    text_budget_ -= units;
    if (text_budget_ < 0) {
      Fail(GxtError::kTooMuchText);
      return false;
    }
    value = TextSpan::Wide(reinterpret_cast<const char*>(data_ + start), static_cast<uint32_t>(units));
    return true;
  }

  const unsigned char* data_;
  int64_t size_;
  TableStore& store_;
  GxtReadResult* result_;
  int64_t text_budget_ = size_;
  int64_t furthest_ = 0;  // the end of the furthest text of the table being read
  std::vector<TextSpan> spans_;  // the texts of the table being read, by row
  bool check_only_;
};

// Reads the planned tables begin to end - 1, which the store holds from `first` on.
class TablesApart : public SideTask {
 public:
  TablesApart(const SharedBytes& bytes, TableStore& store, const GxtTableAt* begin, const GxtTableAt* end, int first,
              bool check_only)
      : reader_(bytes, store, result, check_only), begin_(begin), end_(end), first_(first) {}
  TablesApart(TablesApart&& other) noexcept
      : result(other.result), reader_(other.reader_), begin_(other.begin_), end_(other.end_), first_(other.first_) {
    reader_.Rebind(result);
  }
  void Run() override {
    for (const GxtTableAt* table = begin_; table != end_ && result.error == GxtError::kNone; ++table) {
      reader_.ReadTable(first_ + static_cast<int>(table - begin_), *table);
    }
  }
  const Reader& reader() const { return reader_; }
  GxtReadResult result;

 private:
  Reader reader_;
  const GxtTableAt* begin_;
  const GxtTableAt* end_;
  int first_;
};

// The tables of a large vice city file, read on several threads. False, with the store
// empty, where anything about the file would make the reads differ from one in order: a
// fault anywhere, or texts that overlap beyond the file's size once all tables are read. The
// read in order then finds it and says what.
[[gnu::cold]] bool ReadTablesApart(const SharedBytes& bytes, TableStore& store, SideWork* side, GxtReadResult& result,
                                   bool check_only) {
  std::vector<GxtTableAt> tables;
  {
    GxtReadResult planned;
    if (!Reader(bytes, store, planned).PlanTables(tables, *bytes) || tables.size() < 2) return false;
  }
  store.Clear();
  store.Retain(bytes);
  for (const GxtTableAt& table : tables) store.AddTable(table.name);
  // Shares of about equal rows, each of the tables in a row: a table's texts go with its rows.
  int64_t total = 0;
  for (const GxtTableAt& table : tables) total += table.rows;
  const size_t parts = std::min(tables.size(), static_cast<size_t>(1 + HelpersOf(side)));
  std::vector<TablesApart> shares;
  shares.reserve(parts);
  size_t next = 0;
  int64_t passed = 0;
  for (size_t p = 0; p < parts && next < tables.size(); ++p) {
    const size_t first = next;
    const int64_t up_to = total * static_cast<int64_t>(p + 1) / static_cast<int64_t>(parts);
    while (next < tables.size() && (next == first || p + 1 == parts || passed + tables[next].rows <= up_to)) {
      passed += tables[next].rows;
      ++next;
    }
    shares.emplace_back(bytes, store, tables.data() + first, tables.data() + next, static_cast<int>(first), check_only);
  }
  RunTogether(side, shares);
  // A read in order gives every table the budget the tables before it left, so it decodes
  // overlapping texts once only where all the tables before it used up more. Each share had
  // the whole budget: as long as their units together stay within it, the read in order would
  // have met no table beyond it and decoded exactly what they did.
  int64_t units = 0;
  bool sound = true;
  for (const TablesApart& share : shares) {
    sound = sound && share.result.error == GxtError::kNone;
    units += share.reader().DecodedUnits();
  }
  if (!sound || units > static_cast<int64_t>(bytes->size())) {
    store.Clear();
    return false;
  }
  bool aligned = true;
  for (const GxtTableAt& table : tables) aligned = aligned && table.block % 4 == 0;
  FileLayout layout;
  layout.aligned = aligned;
  layout.padded_end = aligned && bytes->size() % 4 == 0;
  store.SetLayout(layout);
  result = GxtReadResult();
  result.header_accepted = true;
  result.is_vc = true;
  result.table = tables.back().name;
  return true;
}

}  // namespace

bool PlanGxtTables(const SharedBytes& bytes, std::vector<GxtTableAt>& tables) {
  TableStore unused;
  GxtReadResult planned;
  return Reader(bytes, unused, planned).PlanTables(tables, *bytes);
}

bool ReadGxtTable(const SharedBytes& bytes, const GxtTableAt& table, TableStore& store, int t, int64_t& units) {
  GxtReadResult result;
  Reader reader(bytes, store, result);
  reader.ReadTable(t, table, false);
  units = reader.DecodedUnits();
  return result.error == GxtError::kNone;
}

namespace {

GxtReadResult ReadOrCheck(const SharedBytes& bytes, TableStore& store, SideWork* side, size_t apart_from,
                          bool check_only) {
  GxtReadResult result;
  const bool apart = HelpersOf(side) > 0 && bytes->size() >= apart_from;
  if (!apart || !ReadTablesApart(bytes, store, side, result, check_only)) {
    Reader(bytes, store, result, check_only).Read(bytes);
  }
  return result;
}

}  // namespace

GxtReadResult ReadGxt(const SharedBytes& bytes, TableStore& store, SideWork* side, size_t apart_from) {
  GxtReadResult result = ReadOrCheck(bytes, store, side, apart_from, false);
  if (result.error == GxtError::kNone) store.MarkLoaded();
  return result;
}

GxtReadResult CheckGxt(const SharedBytes& bytes, SideWork* side, size_t apart_from) {
  TableStore tables;
  return ReadOrCheck(bytes, tables, side, apart_from, true);
}

GxtReadResult ReadGxt(const std::string& bytes, TableStore& store) {
  return ReadGxt(ShareBytes(bytes), store);
}

// Built for size, like every message: the console program has a fixed size.
[[gnu::cold]] std::string GxtErrorText(const GxtReadResult& result, const std::string& file_name) {
  std::string where;
  if (!result.table.empty() || !result.key.empty()) {
    where = " (table " + result.table + (result.key.empty() ? "" : ", key " + result.key) + ")";
  }
  std::string reason;
  switch (result.error) {
    case GxtError::kNone:
    case GxtError::kEmptyKeyBlock:
      return std::string();
    case GxtError::kNameMismatch:
      return "found: " + result.found + "\rexpected:" + result.table;
    case GxtError::kTkeyExpected:
      return "TKEY expected!";
    case GxtError::kHeaderNotFound: reason = "Header not found!"; break;
    case GxtError::kTdatNotFound: reason = "TDAT not found!"; break;
    case GxtError::kTruncated: reason = "The file ends too early" + where + "!"; break;
    case GxtError::kDirectoryLength: reason = "Table directory length out of range!"; break;
    case GxtError::kTooManyTables: reason = "More than 128 tables!"; break;
    case GxtError::kNoMainTable: reason = "The table directory holds no MAIN table!"; break;
    case GxtError::kBlockPosition: reason = "Table block position out of range" + where + "!"; break;
    case GxtError::kKeyBlockLength: reason = "Key block length out of range" + where + "!"; break;
    case GxtError::kTooManyEntries: reason = "More than 16383 entries" + where + "!"; break;
    case GxtError::kTextOffset: reason = "Text offset out of range" + where + "!"; break;
    case GxtError::kTextUnterminated: reason = "Text without terminator" + where + "!"; break;
    case GxtError::kTooMuchText: reason = "Texts overlap beyond the size of the file" + where + "!"; break;
  }
  return file_name + "\r\rInvalid GXT file!\r\r" + reason;
}

}  // namespace lfx
