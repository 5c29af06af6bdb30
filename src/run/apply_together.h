// A long list whose lines all name their file, table and key, and all the same file, as the
// check found it, applied on the side work's helpers: each table's lines on one thread, as
// the walk in order applies them. What that walk tells on the way (each table, long texts,
// its stop checks, a limit reached) the run tells afterwards, from these tables.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "run/app_state.h"
#include "gxt/game_limits.h"
#include "run/entry_applier.h"
#include "run/list_check.h"
#include "skr/patch_list.h"

namespace lfx {

struct TableRun {
  static constexpr size_t kNone = ~size_t{0};
  size_t begin = 0, end = 0;  // the list's lines [begin, end)
  std::string_view name;      // the table as its lines name it
  int table = -1;             // in the store; -1 where the store had room for no more tables
  size_t full_at = kNone;     // the line that found the table full; none after it was applied
  std::vector<EntryChange> changes;  // for a preview, in line order
  // The lines applied whose text is longer than the games show, in order.
  struct LongText {
    size_t line;
    std::string_view key;
    size_t length;
  };
  std::vector<LongText> long_texts;
};

// Applies all the list's lines, which the check found `found` to be, and forgets each
// table's once it is done; false, with no line applied, where they are not all of that kind
// (of the file `loaded`), or where a table's lines stand apart. The tables before the first
// of them with no room hold all their lines, up to any line that found its table full.
bool ApplyTablesTogether(Context& context, PatchList& list, const ListTables& found, std::string_view loaded,
                         std::vector<TableRun>& tables);

}  // namespace lfx
