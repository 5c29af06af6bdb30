#include "author/table_diff.h"

#include <initializer_list>

#include "author/list_diff.h"
#include "base/joined.h"
#include "gxt/game_limits.h"
#include "run/list_check.h"
#include "skr/entry_line.h"

namespace lfx {
namespace {

// The fields a run splits a line into end at these characters, and a line at a line end.
const char* FieldProblem(std::string_view table, std::string_view key) {
  if (table.find_first_of(".\r\n") != std::string_view::npos) {
    return "The table name holds \".\" or a line end; a list line cannot carry it.";
  }
  if (key.find_first_of("=\r\n") != std::string_view::npos) {
    return "The key holds \"=\" or a line end; a list line cannot carry it.";
  }
  return "";
}

// Why a line cannot carry the entry, or empty. `table_sound`: its table name alone gives no
// reason, so a key that gives none either (nearly all of them) needs no message looked for.
std::string LineProblem(std::string_view table, std::string_view key, bool is_vc, bool table_sound) {
  if (table_sound && key.size() <= kLongestName) {
    bool plain = true;
    for (char c : key) plain = plain && c != '=' && c != '\r' && c != '\n';
    if (plain) return std::string();
  }
  std::string problem = FieldProblem(table, key);
  if (!problem.empty()) return problem;
  CarriedFields fields;
  fields.table = table;
  fields.key = key;
  return EntryLineProblem(fields, is_vc, true);
}

// Whether some table of that name holds the entry, also behind another of its key.
bool HoldsEntry(const TableStore& store, std::string_view table, std::string_view key, const TextSpan& text) {
  for (int t = 0; t < store.TableCount(); ++t) {
    const TTable& held = store.Table(t);
    for (int j = 1; held.Name == table && j <= held.Count; ++j) {
      if (held.Entries[j].Key() == key && SameText(held.Entries[j].Value(), text)) return true;
    }
  }
  return false;
}

void Note(std::vector<std::string>& messages, const std::string& label, std::string_view table, std::string_view key,
          std::string_view what) {
  messages.push_back(Joined({label, ": table ", table, ", key ", key, ": ", what}));
}

}  // namespace

void TableFindings::AddTo(ListDiff& diff) const {
  for (const std::vector<std::string>& said : removed) diff.warnings.insert(diff.warnings.end(), said.begin(), said.end());
  for (const std::vector<std::string>& said : warnings) diff.warnings.insert(diff.warnings.end(), said.begin(), said.end());
  for (const std::vector<std::string>& said : errors) diff.errors.insert(diff.errors.end(), said.begin(), said.end());
}

bool CanNameListFile(const std::string& name) {
  return IsPlainFileName(name) && name.find_first_of(".=") == std::string::npos;
}

bool NamesAListFile(const std::string& name, ListDiff& diff) {
  if (CanNameListFile(name)) return true;
  diff.errors.push_back(Joined({"\"", name, "\" cannot name a GXT file in a list line (give another with --name=)."}));
  return false;
}

std::vector<std::string> TableNamesToDiff(const TableStore& original, const TableStore& edited) {
  std::vector<std::string> names;
  for (int t = 0; t < edited.TableCount(); ++t) {
    if (edited.FindTable(edited.Table(t).Name) == t) names.push_back(edited.Table(t).Name);
  }
  for (int t = 0; t < original.TableCount(); ++t) {
    const std::string& name = original.Table(t).Name;
    if (original.FindTable(name) == t && edited.FindTable(name) < 0) names.push_back(name);
  }
  return names;
}

std::vector<int> TablesNamed(const TableStore& store, std::string_view table) {
  std::vector<int> named;
  for (int t = 0; t < store.TableCount(); ++t) {
    if (store.Table(t).Name == table) named.push_back(t);
  }
  return named;
}

void DiffTablesNamed(const TableStore& original, const TableStore& edited, std::string_view name,
                     const TableDiffFiles& files, TableFindings& findings, LineSink lines) {
  // Runs and games alike find the first table of a name, and in it the first entry of a key.
  const int ot = original.FindTable(name);
  const int et = edited.FindTable(name);
  // What EDITED no longer holds stays in the file a run patches.
  if (ot >= 0) {
    const TTable& table = original.Table(ot);
    for (int j = 1; j <= table.Count; ++j) {
      const std::string_view key = table.Entries[j].Key();
      if (original.FindEntry(ot, key) != j || (et >= 0 && edited.FindEntry(et, key) != 0)) continue;
      Note(findings.removed[static_cast<size_t>(ot)], files.label, name, key,
           "removed; a list cannot remove an entry, so a run leaves it.");
    }
  }
  if (et < 0) return;
  const std::string table_name(name);
  const bool table_sound = LineProblem(table_name, std::string_view(), files.is_vc, false).empty();
  const std::string prefix = Joined({files.name, ".", table_name, "."});
  for (const int t : TablesNamed(edited, name)) {
    const TTable& table = edited.Table(t);
    for (int j = 1; j <= table.Count; ++j) {
      const TData& entry = table.Entries[j];
      const int found = edited.FindEntry(et, entry.Key());
      if (et != t || found != j) {
        // Unless ORIGINAL hides it too, or it says what the entry in front of it says.
        if ((found == 0 || !SameText(edited.Table(et).Entries[found].Value(), entry.Value())) &&
            !HoldsEntry(original, name, entry.Key(), entry.Value())) {
          Note(findings.warnings[static_cast<size_t>(t)], files.label, name, entry.Key(),
               "stands behind another of its name; the list leaves it out.");
        }
        continue;
      }
      const int oj = ot < 0 ? 0 : original.FindEntry(ot, entry.Key());
      if (oj != 0 && SameText(original.Table(ot).Entries[oj].Value(), entry.Value())) continue;
      std::string problem = LineProblem(table_name, entry.Key(), files.is_vc, table_sound);
      const size_t start = lines.bytes.size();
      lines.bytes.append(prefix).append(entry.Key()).push_back('=');
      if (problem.empty() && files.form.Append(entry.Value(), lines.bytes, problem)) {
        lines.starts.push_back(start);
      } else {
        lines.bytes.resize(start);
        Note(findings.errors[static_cast<size_t>(t)], files.label, name, entry.Key(), problem);
      }
    }
  }
}

}  // namespace lfx
