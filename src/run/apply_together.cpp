#include "run/apply_together.h"

#include "skr/entry_line.h"
#include "store/byte_order.h"
#include "system/side_work.h"

namespace lfx {
namespace {

// The lines of some tables, each table's in order. Each table is its own, so the tasks touch
// no part of the store another uses; their keys lie in the list's buffers, which the store
// retains.
class ApplyTables : public SideTask {
 public:
  void Run() override {
    for (size_t r = first; r < last; ++r) {
      TableRun& run = (*tables)[r];
      for (size_t i = run.begin; i < run.end; ++i) {
        const EntryLine entry = SplitEntryLine(lines[i]);
        if (entry.text.size() > kMaxShownText) run.long_texts.push_back({i, entry.key, entry.text.size()});
        if (!ApplyToTable(*store, run.table, entry.key, entry.text, preview ? &run.changes : nullptr, true)) {
          run.full_at = i;
          break;
        }
      }
      // As the walk in order does behind it.
      store->UnloadTable(run.table);
      store->DropIndex(run.table);
      list->ForgetLines(run.begin, run.end);
    }
  }
  LineViews lines{nullptr, 0};
  PatchList* list = nullptr;
  TableStore* store = nullptr;
  std::vector<TableRun>* tables = nullptr;
  size_t first = 0, last = 0;
  bool preview = false;
};

}  // namespace

bool ApplyTablesTogether(Context& context, PatchList& list, const ListTables& found, std::string_view loaded,
                         std::vector<TableRun>& tables) {
  SideWork* const side = context.services.side_work;
  const LineViews lines = list.Views();
  const size_t parts = 1 + static_cast<size_t>(HelpersOf(side));
  if (parts == 1 || found.starts.empty() || found.starts[0].line != 0 || !SameName(found.file, loaded)) return false;

  tables.clear();
  for (const ListTables::Start& start : found.starts) {
    // A stretch of the check begins with the table the one before it ended with.
    if (!tables.empty() && SameName(tables.back().name, start.table)) continue;
    if (!tables.empty()) tables.back().end = start.line;
    tables.emplace_back();
    tables.back().begin = start.line;
    tables.back().name = start.table;
  }
  tables.back().end = lines.size();

  // The tables in the order the walk meets them, so the new ones stand in the file as it adds
  // them. A table whose lines stand apart (an unsorted list) needs the walk itself.
  TableStore& store = context.state.Store;
  std::vector<bool> taken(kMaxTables, false);
  size_t applied = 0;
  for (; applied < tables.size(); ++applied) {
    TableRun& run = tables[applied];
    run.table = store.FindTable(run.name);
    if (run.table < 0) run.table = store.AddTable(run.name);
    if (run.table < 0) break;
    if (taken[run.table]) return false;
    taken[run.table] = true;
  }

  size_t total = 0;
  for (size_t k = 0; k < applied; ++k) total += tables[k].end - tables[k].begin;
  std::vector<ApplyTables> tasks(parts);
  size_t r = 0, sum = 0;
  for (size_t p = 0; p < parts; ++p) {
    tasks[p].lines = lines;
    tasks[p].list = &list;
    tasks[p].store = &store;
    tasks[p].tables = &tables;
    tasks[p].preview = context.state.DryRun;
    tasks[p].first = r;
    // About as many lines on each task, whole tables each.
    const size_t share = total * (p + 1) / parts;
    for (; r < applied && sum < share; ++r) sum += tables[r].end - tables[r].begin;
    tasks[p].last = r;
  }
  RunTogether(side, tasks);
  return true;
}

}  // namespace lfx
