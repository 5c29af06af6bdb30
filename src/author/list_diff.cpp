#include "author/list_diff.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "base/ascii_case.h"
#include "run/gxt_file.h"
#include "gxt/gxt_format.h"
#include "base/hex_code.h"
#include "base/joined.h"
#include "skr/entry_line.h"
#include "skr/line_order.h"
#include "run/list_check.h"

namespace lfx {
namespace {

void Note(std::vector<std::string>& messages, std::initializer_list<std::string_view> parts) {
  messages.push_back(Joined(parts));
}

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

// Whether some table of that name holds the entry, also behind another of its key.
bool HoldsEntry(const TableStore& store, const std::string& table, std::string_view key, const TextSpan& text) {
  for (int t = 0; t < store.TableCount(); ++t) {
    const TTable& held = store.Table(t);
    for (int j = 1; held.Name == table && j <= held.Count; ++j) {
      if (held.Entries[j].Key() == key && SameText(held.Entries[j].Value(), text)) return true;
    }
  }
  return false;
}

const char* LayoutName(bool is_vc) { return is_vc ? "gta vice city (tables)" : "gta 3 (one key block)"; }

// A reader's message, which breaks its lines with "\r", on one line.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\r') {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  return out;
}

bool LoadForDiff(FileSystem& fs, const std::string& path, TableStore& store, bool& is_vc, ListDiff& diff) {
  SharedBytes bytes;
  std::string error;
  if (!fs.ReadSharedUpTo(path, kMaxFileBytes, bytes, error)) {
    Note(diff.errors, {path, ": the file cannot be read: ", error});
    return false;
  }
  const GxtReadResult read = ReadGxt(bytes, store);
  if (read.error != GxtError::kNone) {
    const std::string reason = GxtErrorText(read, path);
    Note(diff.errors,
         {path, ": the file does not load: ", reason.empty() ? "a table without entries" : OneLine(reason)});
    return false;
  }
  is_vc = read.is_vc;
  return true;
}

}  // namespace

bool GameCodeForm::Append(const TextSpan& text, std::string& line, std::string& problem) const {
  for (uint32_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const char* what = unit == u'\r' || unit == u'\n' ? "a line end"
                       : unit == 0                    ? "a zero unit"
                       : unit > 0xFF                  ? "a unit beyond one byte"
                                                      : nullptr;
    if (what) {
      problem = Joined({"The text holds ", what, " (", HexCode(unit, 4), ") at unit ", std::to_string(size_t{i} + 1), " of ",
                     std::to_string(size_t{text.size()}), "; a list line cannot carry it."});
      return false;
    }
    line += static_cast<char>(unit);
  }
  return true;
}

void DiffStores(const TableStore& original, const TableStore& edited, const std::string& name, const std::string& label,
                const ListTextForm& form, ListDiff& diff) {
  // A run ends the file name at its first "."; a name such as "PATH=x" would make the first
  // line of the list an option line.
  if (!IsPlainFileName(name) || name.find_first_of(".=") != std::string::npos) {
    Note(diff.errors, {label, ": \"", name, "\" cannot name a GXT file in a list line (give another with --name=)."});
    return;
  }
  auto note = [&label](std::vector<std::string>& messages, const std::string& table, std::string_view key,
                       std::string_view what) {
    Note(messages, {label, ": table ", table, ", key ", key, ": ", what});
  };
  // What EDITED no longer holds stays in the file a run patches.
  for (int t = 0; t < original.TableCount(); ++t) {
    const TTable& table = original.Table(t);
    if (original.FindTable(table.Name) != t) continue;
    const int et = edited.FindTable(table.Name);
    for (int j = 1; j <= table.Count; ++j) {
      const std::string_view key = table.Entries[j].Key();
      if (original.FindEntry(t, key) != j || (et >= 0 && edited.FindEntry(et, key) != 0)) continue;
      note(diff.warnings, table.Name, key, "removed; a list cannot remove an entry, so a run leaves it.");
    }
  }

  CarriedFields fields;
  fields.file = name;
  for (int t = 0; t < edited.TableCount(); ++t) {
    const TTable& table = edited.Table(t);
    // Runs and games alike find the first table of a name, and in it the first entry of a key.
    const int first = edited.FindTable(table.Name);
    const int ot = original.FindTable(table.Name);
    for (int j = 1; j <= table.Count; ++j) {
      const TData& entry = table.Entries[j];
      const int found = edited.FindEntry(first, entry.Key());
      if (first != t || found != j) {
        // Unless ORIGINAL hides it too, or it says what the entry in front of it says.
        if ((found == 0 || !SameText(edited.Table(first).Entries[found].Value(), entry.Value())) &&
            !HoldsEntry(original, table.Name, entry.Key(), entry.Value())) {
          note(diff.warnings, table.Name, entry.Key(), "stands behind another of its name; the list leaves it out.");
        }
        continue;
      }
      const int oj = ot < 0 ? 0 : original.FindEntry(ot, entry.Key());
      if (oj != 0 && SameText(original.Table(ot).Entries[oj].Value(), entry.Value())) continue;
      fields.table = table.Name;
      fields.key = entry.Key();
      std::string problem = FieldProblem(fields.table, fields.key);
      if (problem.empty()) problem = EntryLineProblem(fields, diff.is_vc, true);
      std::string line = Joined({name, ".", table.Name, ".", entry.Key(), "="});
      if (problem.empty() && form.Append(entry.Value(), line, problem)) {
        diff.lines.push_back(std::move(line));
      } else {
        note(diff.errors, table.Name, entry.Key(), problem);
      }
    }
  }
}

void DiffGxtFiles(FileSystem& fs, const std::string& original_path, const std::string& edited_path,
                  const std::string& name, const ListTextForm& form, ListDiff& diff) {
  TableStore original, edited;
  bool original_vc = false, edited_vc = false;
  // Both are read, so that one look shows what is wrong with either.
  const bool original_read = LoadForDiff(fs, original_path, original, original_vc, diff);
  if (!LoadForDiff(fs, edited_path, edited, edited_vc, diff) || !original_read) return;
  if (original_vc != edited_vc) {
    Note(diff.errors, {edited_path, " has the layout of ", LayoutName(edited_vc), ", ", original_path, " that of ",
                       LayoutName(original_vc), "; a list changes files of one layout."});
    return;
  }
  if (diff.layout_known && diff.is_vc != edited_vc) {
    Note(diff.errors, {edited_path, " has the layout of ", LayoutName(edited_vc), ", the files before it that of ",
                       LayoutName(diff.is_vc), "; one list is for one game."});
    return;
  }
  diff.layout_known = true;
  diff.is_vc = edited_vc;
  ++diff.files;
  DiffStores(original, edited, name, edited_path, form, diff);
}

void DiffGameFolder(FileSystem& fs, std::string game_path, const std::vector<std::string>& names,
                    const ListTextForm& form, ListDiff& diff) {
  if (game_path.empty() || game_path.back() != '\\') game_path += '\\';
  fs.SetGameFolder(game_path);
  const bool swept = names.empty();
  for (std::string stem : swept ? fs.FileNames(game_path + "text") : names) {
    const size_t end = stem.size() > 4 ? stem.size() - 4 : 0;
    if (end > 0 && EndsWithIgnoringCase(stem, ".gxt")) {
      stem.resize(end);
    } else if (swept) {
      continue;
    }
    const std::string path = GxtPath(game_path, stem);
    const std::string kept = OriginalPath(game_path, stem);
    if (!fs.IsFile(path)) {
      Note(diff.errors, {"There is no ", path, "."});
    } else if (!fs.IsFile(kept)) {
      Note(swept ? diff.warnings : diff.errors, {"No original is kept for ", path, " (", kept, ")."});
    } else {
      DiffGxtFiles(fs, kept, path, AsciiLowerCase(stem), form, diff);
    }
  }
  if (diff.files == 0 && diff.errors.empty()) {
    Note(diff.errors, {"No GXT file in ", game_path, "text has a kept original; nothing to compare."});
  }
}

std::string ListText(const ListDiff& diff) {
  std::string text = diff.is_vc ? "950\r\nVC\r\n" : "950\r\nG3\r\n";
  std::vector<std::string_view> views(diff.lines.begin(), diff.lines.end());
  for (uint32_t i : OrdinalOrder(views.data(), views.size())) {
    text += diff.lines[i];
    text += "\r\n";
  }
  return text;
}

std::string ListFileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return AsciiLowerCase(name);
}

}  // namespace lfx
