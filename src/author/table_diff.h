// The comparison of the tables of one name in two GXT files: the change list's lines that
// make ORIGINAL's into EDITED's, and what it finds on the way. Names are compared one at a
// time, so that a large file need not have its entries held whole, and in any order, on
// several threads at once: what is found is kept by table and told in the files' order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "store/table_store.h"

namespace lfx {

class ListTextForm;
struct ListDiff;

// What the comparisons find, kept by the table it is about.
struct TableFindings {
  TableFindings(int original_tables, int edited_tables)
      : removed(static_cast<size_t>(original_tables)),
        warnings(static_cast<size_t>(edited_tables)),
        errors(static_cast<size_t>(edited_tables)) {}
  std::vector<std::vector<std::string>> removed;   // by ORIGINAL's table: entries EDITED lacks
  std::vector<std::vector<std::string>> warnings;  // by EDITED's table
  std::vector<std::vector<std::string>> errors;    // by EDITED's table
  // The entries EDITED removed first, in ORIGINAL's order, then the rest in EDITED's.
  void AddTo(ListDiff& diff) const;
};

// Where a comparison writes its lines: one after the other in `bytes` without their line
// ends, each beginning where `starts` says.
struct LineSink {
  std::string& bytes;
  std::vector<size_t>& starts;
};

struct TableDiffFiles {
  const std::string& name;   // the GXT file's name in the list
  const std::string& label;  // names EDITED in the messages
  const ListTextForm& form;
  bool is_vc;
};

// Compares the tables named `table` (every table of that name in both stores holds its
// entries meanwhile): a line for each entry of EDITED's first such table whose text differs
// from ORIGINAL's, or that ORIGINAL's lacks. Lines that cannot be written are errors.
void DiffTablesNamed(const TableStore& original, const TableStore& edited, std::string_view table,
                     const TableDiffFiles& files, TableFindings& findings, LineSink lines);

// Whether `name` can name the GXT file in list lines: a run ends the file name at its first
// ".", and a name such as "PATH=x" would make the first line of the list an option line.
bool CanNameListFile(const std::string& name);
// The same, with the error in `diff` where it cannot.
bool NamesAListFile(const std::string& name, ListDiff& diff);

// The table names to compare, in the order in which their lines and messages are told:
// EDITED's, then those that only ORIGINAL has.
std::vector<std::string> TableNamesToDiff(const TableStore& original, const TableStore& edited);

// The tables of `store` named `table`, in order.
std::vector<int> TablesNamed(const TableStore& store, std::string_view table);

}  // namespace lfx
