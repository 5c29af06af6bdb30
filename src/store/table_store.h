// The text tables of the one GXT file being patched.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/shared_bytes.h"
#include "store/first_match_index.h"
#include "store/sorted_key_run.h"
#include "store/text_span.h"
#include "system/side_work.h"

namespace lfx {

constexpr int kMaxTables = 128;
constexpr int kMaxEntries = 16383;  // 16,384 slots less slot 0

Text TextFromBytes(const std::string& bytes);

// An entry. A store holds millions of them, so each takes 24 bytes: the key's length
// shares the text's room.
class TData {
 public:
  // A key is shorter than this: the games' keys have at most 7 characters, and the lines
  // and files that give longer ones are refused before they reach the store.
  static constexpr size_t kMaxKeySize = 0xFFFF;
  TData() = default;
  TData(std::string_view key, TextSpan value) : key_(key.data()), value_(value) {
    value_.key_size_ = static_cast<uint16_t>(key.size());
  }
  // Bytes of the file or the list that the store retains, or a copy of its own.
  std::string_view Key() const { return std::string_view(key_, value_.key_size_); }
  const TextSpan& Value() const { return value_; }
  void SetValue(TextSpan value) {
    const uint16_t key_size = value_.key_size_;
    value_ = value;
    value_.key_size_ = key_size;
  }

 private:
  const char* key_ = "";
  TextSpan value_;
};
static_assert(sizeof(TData) == 24 || sizeof(const char*) != 8, "an entry takes 24 bytes");

// Where a table stands in the file it was read from.
struct FileBlock {
  // From the block's start (its name, where it has one) to the end of its TDAT or of its
  // furthest text, whichever lies further; empty for a table a list added.
  std::string_view bytes;
  int32_t entries = 0;  // the table's entries 1 to `entries` are its rows, in row order
  uint32_t rows = 0;    // where in `bytes` the rows begin
  uint32_t texts = 0;   // and the text data
  // The TDAT's length holds its texts exactly (none lies beyond it) and the rows fill their
  // key block: `bytes` are then the block as it stands.
  bool whole = false;
  // Each row's text begins where the one of the row before ends, the first at the start of
  // the text data and the last ending at the TDAT's end: no two rows share a text, and the
  // rows' offsets tell each text's length.
  bool texts_packed = false;
  // The eight bytes of the table's name in the file's directory, zero and what follows it
  // included; null for a table of no directory.
  const char* directory_name = nullptr;
};



// How the file read last laid out its blocks; a save lays them out the same way.
struct FileLayout {
  bool aligned = false;     // every block begins on a multiple of 4, zeros filling the gaps
  bool padded_end = false;  // and the file ends on one too
  // The texts that no block of a file holds go out in the order of the table's entries (a
  // maker's input lines), not in key order.
  bool texts_in_entry_order = false;
};

struct TTable {
  std::string Name;
  // Slot 0 never holds an entry; its empty Value gives the first entry offset 0.
  std::vector<TData> Entries;
  int32_t Count = 0;
  // Built by the first lookup and brought up to date by each later one: a table that no line
  // names costs nothing. The entries in key order at the front (all of a file the games read)
  // are searched in `sorted`; the hash index holds the rest.
  mutable SortedKeyRun sorted;
  mutable bool sorted_built = false;
  mutable FirstMatchIndex index;
  mutable int32_t indexed = 0;  // entries 1 to `indexed` are in `sorted` or the index
  // Entries 1 to FileCount were read from the file; those behind them were added since.
  int32_t FileCount = 0;
  FileBlock File;
};
// The store's vector of tables moves them when it grows; a copy would cost every entry.
static_assert(std::is_nothrow_move_constructible<TTable>::value, "tables must move without copying");

class TableStore {
 public:
  int32_t TableCount() const { return table_count_; }
  const TTable& Table(int t) const { return tables_[t]; }

  int FindTable(std::string_view name) const;
  // Index of the new table, or -1 when the store already holds kMaxTables tables.
  int AddTable(std::string_view name);
  int FindEntry(int t, std::string_view key) const;
  // Frees table t's index; a later lookup builds it again.
  void DropIndex(int t);
  // The span's bytes must live in a buffer given to Retain (or be a copy the store owns).
  void SetValue(int t, int j, TextSpan value);
  void SetValue(int t, int j, const Text& value) { SetValue(t, j, Own(value)); }
  // False, and nothing changed, when the table already holds kMaxEntries entries (or the
  // key is kMaxKeySize bytes or longer).
  bool AppendEntry(int t, std::string_view key, TextSpan value);
  bool AppendEntry(int t, std::string_view key, const Text& value) { return AppendEntry(t, key, Own(value)); }
  // The same for a reader whose keys lie in a buffer it gave to Retain, many in a row: the
  // key is kept where it lies without looking.
  bool AppendRetainedEntry(int t, std::string_view key, TextSpan value) {
    TTable& table = tables_[t];
    if (table.Count >= kMaxEntries || key.size() >= TData::kMaxKeySize) return false;
    table.Entries.push_back(TData{key, value});
    ++table.Count;
    return true;
  }
  // Makes room for `count` more entries in table t without changing it.
  void Reserve(int t, size_t count);
  // Table t is about to get `count` more entries, within the room it has.
  void PrepareToAppend(int t, size_t count);

  // Keeps the buffer that texts point into alive as long as the tables. Keys that lie in
  // such a buffer are kept where they lie; others are copied.
  void Retain(const SharedBytes& buffer);
  // Where table t lies in a retained buffer (set by the reader).
  void SetFileBlock(int t, const FileBlock& block) { tables_[t].File = block; }
  void SetLayout(const FileLayout& layout) { layout_ = layout; }
  const FileLayout& Layout() const { return layout_; }
  // Gives the memory of table t's bytes in a retained mapped buffer back to the system; they
  // stay readable. A run does so once it is done with a table for a while.
  void UnloadTable(int t) const;
  // Frees table t's entries and index and gives its pages back: a reader that takes a file a
  // table at a time holds one table's entries, not the file's. The table keeps its name.
  void ReleaseTable(int t);
  // A load overwrites the store from index 0 on.
  void Clear();
  // For a program about to end: the memory of the entries, and of the buffers nobody else
  // holds, goes back to the system on the helpers (see GiveBackTogether); the store is empty.
  void ClearGivingBack(SideWork* side);
  // Tables from this index on were added after the file was read.
  int32_t LoadedCount() const { return loaded_count_; }
  void MarkLoaded() {
    loaded_count_ = table_count_;
    for (int t = 0; t < table_count_; ++t) tables_[t].FileCount = tables_[t].Count;
  }

 private:
  TextSpan Own(const Text& value);
  std::string_view KeepKey(std::string_view key);

  std::vector<TTable> tables_;  // grows as tables come into use
  int32_t table_count_ = 0;
  int32_t loaded_count_ = 0;
  FileLayout layout_;
  FirstMatchIndex table_index_;
  std::vector<SharedBytes> retained_;     // given to Retain: keys may lie in them
  std::vector<SharedBytes> owned_texts_;  // the store's own copies of texts
  std::deque<std::string> owned_keys_;    // a deque never moves what it holds
};

}  // namespace lfx
