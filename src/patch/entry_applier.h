// Changes or adds, in the loaded tables, the entry that each line of a run names.
#pragma once
#include <string_view>

#include "app_state.h"
#include "patch/entry_line.h"

namespace lfx {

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
