// Checks a prepared list before a run touches the game folder.
#pragma once
#include <string_view>
#include <vector>

#include "run/app_state.h"
#include "skr/entry_line.h"

namespace lfx {

// Where each table's lines begin in a long list whose lines all name their file, table and
// key, the same file each, as the check on the helpers found them: the run applies such a
// list table by table without splitting its lines once more to find them.
struct ListTables {
  struct Start {
    size_t line;
    std::string_view table;
  };
  std::string_view file;      // empty where the list is not of that kind
  std::vector<Start> starts;  // in line order; a table's lines may begin twice in a row
};

// True when every line can be applied and saved. Otherwise shows which line breaks which
// rule and returns false. `tables`, where given, gets what the check learnt of the list's
// tables.
bool CheckPatchList(Context& context, const PatchList& list, ListTables* tables = nullptr);

// Why the run refuses a line with these fields (`plain_file`: its file name passed
// IsPlainFileName); empty when it is fine.
std::string EntryLineProblem(const CarriedFields& fields, bool is_vc, bool plain_file);

// A name the list may give a GXT file: no folder parts, no reserved characters or devices.
bool IsPlainFileName(std::string_view name);

}  // namespace lfx
