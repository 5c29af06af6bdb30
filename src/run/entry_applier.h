// Changes or adds, in the loaded tables, the entry that each line of a run names.
#pragma once
#include <string_view>
#include <vector>

#include "run/app_state.h"
#include "skr/entry_line.h"

namespace lfx {

using EntryChange = decltype(AppState::Preview)::Change;

// Changes table t's entry `key` to `text`, or adds it; false, with nothing changed, when the
// table is full. `changes`, where given, gets the text each change replaced in the file's
// entries. With `key_retained` the key lies in a buffer the store retains and is kept where
// it lies, and only table t is touched: tables may then take lines on threads of their own.
bool ApplyToTable(TableStore& store, int t, std::string_view key, std::string_view text,
                  std::vector<EntryChange>* changes, bool key_retained);

std::string TooManyEntriesText(std::string_view file, std::string_view table);
std::string TooManyTablesText(std::string_view file);

class EntryApplier {
 public:
  explicit EntryApplier(Context& context) : context_(context) {}

  // After a load the tables are new.
  void Forget() { table_index_ = -1; }
  // False after telling the user that a limit was reached. The text stays in the list, whose
  // buffers the store holds.
  bool Apply(const CarriedFields& fields, std::string_view text);

 private:
  Context& context_;
  // The table of the line before; lines of one table stand together in a sorted list.
  int table_index_ = -1;
  std::string_view table_;
};

}  // namespace lfx
