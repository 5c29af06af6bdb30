// The text tables of the one GXT file being patched.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "store/first_match_index.h"

namespace lfx {

constexpr int kMaxTables = 128;
constexpr int kMaxEntries = 16383;  // 16,384 slots less slot 0

// Texts are kept as the 16-bit units of the file, so an entry nobody changes is written
// back exactly as it was read.
using Text = std::u16string;

Text TextFromBytes(const std::string& bytes);

struct TData {
  std::string Key;
  Text Value;
};

struct TTable {
  std::string Name;
  // Slot 0 never holds an entry; its empty Value gives the first entry offset 0.
  std::vector<TData> Entries;
  int32_t Count = 0;
  FirstMatchIndex index;
};

class TableStore {
 public:
  int32_t TableCount() const { return table_count_; }
  const TTable& Table(int t) const { return tables_[t]; }

  int FindTable(const std::string& name) const;
  // Index of the new table, or -1 when the store already holds kMaxTables tables.
  int AddTable(const std::string& name);
  int FindEntry(int t, const std::string& key) const;
  void SetValue(int t, int j, Text value);
  // False, and nothing changed, when the table already holds kMaxEntries entries.
  bool AppendEntry(int t, const std::string& key, Text value);
  // Makes room for `count` more entries in table t without changing it.
  void Reserve(int t, size_t count);

  // A load overwrites the store from index 0 on.
  void Clear();

 private:
  std::vector<TTable> tables_;  // grows as tables come into use
  int32_t table_count_ = 0;
  FirstMatchIndex table_index_;
};

}  // namespace lfx
