#include "run/preview.h"

#include <algorithm>
#include <vector>

#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "run/gxt_file.h"
#include "gxt/gxt_format.h"
#include "base/counted.h"
#include "system/side_work.h"

namespace lfx {

namespace {

using Changes = decltype(AppState::Preview.changes);

// The rows one table adds to a preview, made beside the other tables' rows: the entries its
// lines changed (the text as read, then as made), or the entries they added.
class TableRows : public SideTask {
 public:
  void Run() override {
    lines.clear();
    rows = 0;
    const TTable& table = after->Table(t);
    if (adding) {
      for (int j = table.FileCount + 1; j <= table.Count; ++j) {
        Row(table, table.Entries[j]);
        Text(table.Entries[j].Value());
        lines += '\n';
      }
      return;
    }
    first_change.assign(static_cast<size_t>(table.FileCount) + 1, -1);
    for (size_t at = from; at < to; ++at) {
      int32_t& first = first_change[static_cast<size_t>((*changes)[by_table[at]].entry)];
      if (first < 0) first = static_cast<int32_t>(by_table[at]);
    }
    for (int j = 1; j <= table.FileCount; ++j) {
      if (first_change[j] < 0) continue;
      const TextSpan& before = (*changes)[static_cast<size_t>(first_change[j])].before;
      const TData& entry = table.Entries[j];
      if (SameText(before, entry.Value())) continue;
      Row(table, entry);
      Text(before);
      lines += " -> ";
      Text(entry.Value());
      lines += '\n';
    }
    // The texts as read are printed: the table's pages of the file can go.
    after->UnloadTable(t);
  }

  const TableStore* after = nullptr;
  int t = 0;
  bool adding = false;
  const Changes* changes = nullptr;
  const uint32_t* by_table = nullptr;  // the changes of table t are by_table[from] to by_table[to - 1]
  size_t from = 0, to = 0;
  // As gxt-dump prints texts, or through the glyph tables (--utf8).
  const TextPrinter* texts = nullptr;
  bool is_vc = false;
  std::string lines;
  int rows = 0;

 private:
  void Row(const TTable& table, const TData& entry) {
    lines += table.Name;
    lines += '\t';
    lines.append(entry.Key().data(), entry.Key().size());
    lines += '\t';
    ++rows;
  }
  void Text(const TextSpan& value) {
    if (texts) lines += texts->Print(value, is_vc);
    else AppendDumpText(lines, value);
  }
  std::vector<int32_t> first_change;  // of each entry of the table, or -1
};

}  // namespace

bool PreviewSave(Context& context, const std::string& name) {
  AppState& state = context.state;
  Ui& ui = context.ui();
  auto& changes = state.Preview.changes;
  const std::string beyond = GameLimitProblem(state.Store, state.IsVC, state.Loaded, name + ".GXT");
  if (!beyond.empty()) {
    changes.clear();
    ui.ShowBox(Owner::kMainWindow, "Error", beyond, Icon::kError);
    return false;
  }
  // The store tells what the run made of each entry; the texts as read are the first record
  // of each changed entry, and entries behind those read from the file are added. The
  // records, table by table (a counting sort) and in a table by entry, in file order:
  const TableStore& after = state.Store;
  const size_t tables = static_cast<size_t>(after.TableCount());
  std::vector<uint32_t> starts(tables + 1, 0), by_table(changes.size());
  for (const auto& change : changes) ++starts[static_cast<size_t>(change.table) + 1];
  for (size_t t = 0; t < tables; ++t) starts[t + 1] += starts[t];
  for (uint32_t i = 0; i < changes.size(); ++i) by_table[starts[static_cast<size_t>(changes[i].table)]++] = i;
  // starts[t] is now where the changes of table t end, and those of t + 1 begin.
  std::vector<bool> touched(tables, false);
  int changed = 0, added = 0;
  // The tables' rows are made a few tables at a time, on the helpers where there are some,
  // and printed in the tables' order.
  SideWork* const side = context.services.side_work;
  std::vector<TableRows> batch;
  auto print = [&](int& count, const std::string& heading) {
    RunTogether(side, batch);
    for (size_t k = 0; k < batch.size(); ++k) {
      if (batch[k].rows == 0) continue;
      if (count == 0) ui.LogLines(heading + "\n");
      ui.LogLines(batch[k].lines);
      count += batch[k].rows;
      touched[static_cast<size_t>(batch[k].t)] = true;
    }
    batch.clear();
  };
  const size_t at_once = 1 + static_cast<size_t>(HelpersOf(side));
  batch.reserve(at_once);
  for (int adding = 0; adding < 2; ++adding) {
    int& count = adding ? added : changed;
    const std::string heading = (adding ? "Would add to " : "Would change in ") + name + ".GXT:";
    for (size_t t = 0; t < tables; ++t) {
      const TTable& table = after.Table(static_cast<int>(t));
      const size_t from = t == 0 ? 0 : starts[t - 1];
      if (adding ? table.FileCount == table.Count || after.FindTable(table.Name) != static_cast<int>(t)  // a later twin is never patched
                 : from == starts[t]) {
        continue;
      }
      batch.emplace_back();
      TableRows& rows = batch.back();
      rows.after = &after;
      rows.t = static_cast<int>(t);
      rows.adding = adding != 0;
      rows.changes = &changes;
      rows.by_table = by_table.data();
      rows.from = from;
      rows.to = starts[t];
      rows.texts = context.services.texts;
      rows.is_vc = state.IsVC;
      if (batch.size() == at_once) print(count, heading);
    }
    if (!batch.empty()) print(count, heading);
  }
  if (changed == 0 && added == 0) ui.LogLines("Nothing would change in " + name + ".GXT\n");
  changes.clear();
  changes.shrink_to_fit();
  state.Preview.files += 1;
  state.Preview.tables += static_cast<int>(std::count(touched.begin(), touched.end(), true));
  state.Preview.changed += changed;
  state.Preview.added += added;
  return true;
}

std::string PreviewSummary(const AppState& state) {
  return Counted(state.Preview.files, "file", "files") + ", " + Counted(state.Preview.tables, "table", "tables") +
         ", " + Counted(state.Preview.changed, "key to change", "keys to change") + ", " +
         Counted(state.Preview.added, "key to add", "keys to add");
}

}  // namespace lfx
