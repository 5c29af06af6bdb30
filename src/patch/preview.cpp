#include "patch/preview.h"

#include <algorithm>
#include <vector>

#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "gxt/gxt_file.h"
#include "gxt/gxt_format.h"
#include "patch/counted.h"

namespace lfx {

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
  std::vector<bool> touched(tables, false);
  std::vector<int32_t> first_change;  // of each entry of one table, or -1
  std::string lines;
  int changed = 0, added = 0;
  // As gxt-dump prints texts, or through the glyph tables (--utf8).
  const TextPrinter* texts = context.services.texts;
  auto text = [&lines, texts, &state](const TextSpan& value) {
    if (texts) lines += texts->Print(value, state.IsVC);
    else AppendDumpText(lines, value);
  };
  auto row = [&lines](const std::string& heading, const TTable& table, const TData& entry) {
    if (!heading.empty()) lines += heading + "\n";
    lines += table.Name;
    lines += '\t';
    lines.append(entry.Key.data(), entry.Key.size());
    lines += '\t';
  };
  auto flush = [&lines, &ui](size_t above) {
    if (lines.size() < above) return;
    ui.LogLines(lines);
    lines.clear();
  };
  for (size_t t = 0, at = 0; t < tables; ++t) {
    const TTable& table = after.Table(static_cast<int>(t));
    if (at == starts[t]) continue;
    first_change.assign(static_cast<size_t>(table.FileCount) + 1, -1);
    for (; at < starts[t]; ++at) {
      int32_t& first = first_change[static_cast<size_t>(changes[by_table[at]].entry)];
      if (first < 0) first = static_cast<int32_t>(by_table[at]);
    }
    for (int j = 1; j <= table.FileCount; ++j) {
      if (first_change[j] < 0) continue;
      const TextSpan& before = changes[static_cast<size_t>(first_change[j])].before;
      const TData& entry = table.Entries[j];
      if (SameText(before, entry.Value)) continue;
      row(changed == 0 ? "Would change in " + name + ".GXT:" : std::string(), table, entry);
      text(before);
      lines += " -> ";
      text(entry.Value);
      lines += '\n';
      flush(1 << 16);
      ++changed;
      touched[t] = true;
    }
    // The texts as read are printed: the table's pages of the file can go.
    after.UnloadTable(static_cast<int>(t));
  }
  for (int t = 0; t < after.TableCount(); ++t) {
    const TTable& table = after.Table(t);
    if (table.FileCount == table.Count || after.FindTable(table.Name) != t) continue;  // a later twin is never patched
    for (int j = table.FileCount + 1; j <= table.Count; ++j) {
      row(added == 0 ? "Would add to " + name + ".GXT:" : std::string(), table, table.Entries[j]);
      text(table.Entries[j].Value);
      lines += '\n';
      flush(1 << 16);
      ++added;
    }
    touched[t] = true;
  }
  if (changed == 0 && added == 0) lines += "Nothing would change in " + name + ".GXT\n";
  flush(0);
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
