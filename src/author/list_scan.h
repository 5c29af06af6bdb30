// What the check learns of a list's entry lines in the order a run applies them: the files
// and tables they change, and their keys, sorted so that the lines of one key stand together.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared_bytes.h"
#include "run/list_warnings.h"

namespace lfx {

// An accepted entry line by what it changes: its key's eight bytes, its table, and its place
// in the order a run applies the lines. Sorted, the lines of one key stand together, the
// one whose text wins last; then `at` becomes the line's index among the entry lines.
struct KeyLine {
  uint64_t key;
  uint32_t table;
  uint32_t at;
  bool operator<(const KeyLine& other) const {
    if (table != other.table) return table < other.table;
    if (key != other.key) return key < other.key;
    return at < other.at;
  }
};

// A file and a table of the list, with the line that names it first in a run's order.
struct ListFile {
  std::string name;
  uint32_t first_line;
};

struct ListTable {
  uint32_t file;
  std::string name;
  uint32_t first_line;
};

// The entry lines of a list in the order a run applies them, and what they change.
struct Scan {
  const std::string_view* entries = nullptr;  // the lines behind the header and options
  uint32_t first_number = 0;                   // the line number of entries[0]
  std::vector<ListFile> files;
  std::vector<ListTable> tables;
  std::vector<KeyLine> keys;          // sorted
  std::vector<size_t> table_begin;    // keys of table t: table_begin[t] to table_begin[t + 1]
  std::vector<SharedBytes> buffers;   // the bytes the lines point into

  uint32_t Number(uint32_t index) const { return first_number + index; }
  // The end of the keys that share keys[at]'s key.
  size_t GroupEnd(size_t at) const {
    size_t end = at + 1;
    while (end < keys.size() && keys[end].table == keys[at].table && keys[end].key == keys[at].key) ++end;
    return end;
  }
};

// What an entry line at `at` that looks like an option line is read as, in order: both walks
// of the check say it so.
void OptionLookWarnings(std::string_view line, uint32_t at, WarningSink& sink);

}  // namespace lfx
