#include "patch/preview.h"

#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "gxt/gxt_file.h"
#include "gxt/gxt_format.h"
#include "patch/counted.h"

namespace lfx {

bool PreviewSave(Context& context, const std::string& name) {
  AppState& state = context.state;
  Ui& ui = context.ui();
  const std::string beyond = GameLimitProblem(state.Store, state.IsVC, state.Loaded, name + ".GXT");
  if (!beyond.empty()) {
    ui.ShowBox(Owner::kMainWindow, "Error", beyond, Icon::kError);
    return false;
  }
  std::string bytes, error;
  TableStore before;
  if (!context.fs().ReadWhole(GxtPath(state.GamePath, name), bytes, error) ||
      ReadGxt(bytes, before).error != GxtError::kNone) {
    ShowMessage(ui, name + ".gxt\r\rCould not be read again:\r" + error);
    return false;
  }
  std::string changes, additions;
  int tables = 0, changed = 0, added = 0;
  const TableStore& after = state.Store;
  const TextPrinter* texts = context.services.texts;
  auto shown = [texts, &state](const TextSpan& text) { return PrintText(texts, text, state.IsVC); };
  for (int t = 0; t < after.TableCount(); ++t) {
    const TTable& table = after.Table(t);
    if (after.FindTable(table.Name) != t) continue;  // a later twin is never patched
    const int old_table = before.FindTable(table.Name);
    bool touched = false;
    for (int j = 1; j <= table.Count; ++j) {
      const TData& entry = table.Entries[j];
      if (after.FindEntry(t, entry.Key) != j) continue;
      const int old_entry = old_table < 0 ? 0 : before.FindEntry(old_table, entry.Key);
      const std::string row = table.Name + "\t" + std::string(entry.Key) + "\t";
      if (old_entry == 0) {
        additions += row + shown(entry.Value) + "\n";
        ++added;
        touched = true;
      } else if (!SameText(before.Table(old_table).Entries[old_entry].Value, entry.Value)) {
        changes += row + shown(before.Table(old_table).Entries[old_entry].Value) + " -> " + shown(entry.Value) + "\n";
        ++changed;
        touched = true;
      }
    }
    tables += touched ? 1 : 0;
  }
  auto print = [&ui](const std::string& heading, const std::string& lines) {
    ui.LogLine(heading);
    for (size_t start = 0; start < lines.size();) {
      size_t end = lines.find('\n', start);
      ui.LogLine(lines.substr(start, end - start));
      start = end + 1;
    }
  };
  if (!changes.empty()) print("Would change in " + name + ".GXT:", changes);
  if (!additions.empty()) print("Would add to " + name + ".GXT:", additions);
  if (changes.empty() && additions.empty()) ui.LogLine("Nothing would change in " + name + ".GXT");
  state.Preview.files += 1;
  state.Preview.tables += tables;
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
