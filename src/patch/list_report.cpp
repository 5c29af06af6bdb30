#include "patch/list_report.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "gxt/game_limits.h"
#include "gxt/gxt_file.h"
#include "gxt/gxt_format.h"
#include "patch/counted.h"
#include "patch/entry_line.h"
#include "patch/list_check.h"
#include "patch/utf8_hint.h"
#include "startup/command_line.h"
#include "startup/version_line.h"
#include "ui/file_selection.h"

namespace lfx {
namespace {

// The games copy a shown message into a buffer of 256 units.
constexpr size_t kMaxShownText = 255;

struct Line {
  int number;  // in the file as written, from 1
  std::string_view text;
};

class Report {
 public:
  Report(Ui& ui, std::string list, bool quiet) : ui_(ui), list_(std::move(list)), quiet_(quiet) {}
  void Error(int line, const std::string& text) {
    ++errors_;
    Put(line, "error", text);
  }
  void Warning(int line, const std::string& text) {
    if (!quiet_) Put(line, "warning", text);
  }
  void Summary(const std::string& text) {
    if (!quiet_) ui_.LogLine(text);
  }
  int errors() const { return errors_; }

 private:
  void Put(int line, const char* kind, std::string text) {
    for (char& c : text) {
      if (c == '\r') c = ' ';
    }
    ui_.LogLine(list_ + ":" + std::to_string(line) + ": " + kind + ": " + text);
  }
  Ui& ui_;
  std::string list_;
  bool quiet_;
  int errors_ = 0;
};

std::string Hex(unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  return std::string("0x") + kHex[c >> 4] + kHex[c & 15];
}

// A text of the list as --check prints it: as it is, or through the glyph tables (--utf8).
std::string Quoted(const Context& context, std::string_view text) {
  const TextPrinter* texts = context.services.texts;
  return "\"" +
         (texts ? texts->Print(TextSpan::Narrow(text.data(), static_cast<uint32_t>(text.size())), false)
                : std::string(text)) +
         "\"";
}

bool IsOptionLine(std::string_view line) {
  for (const char* key : {"ASK=", "QUIET=", "PATH="}) {
    if (line.compare(0, std::char_traits<char>::length(key), key) == 0) return true;
  }
  return false;
}

// The lines of one file, after sorting, for the check against the game's files.
struct FileLines {
  int first_line = 0;
  std::vector<std::tuple<int, std::string, std::string, std::string_view>> entries;  // line, table, key, text
};

void CheckAgainstGame(Context& context, Report& report, bool is_vc, const std::string& game_path,
                      const std::map<std::string, FileLines>& files, int& changed, int& added) {
  AppState& state = context.state;
  state.GamePath = game_path;
  const std::string missing = MissingGameFolder(context);
  if (!missing.empty() && !files.empty()) {
    report.Error(files.begin()->second.first_line, missing);
    return;
  }
  for (const auto& file : files) {
    const std::string& name = file.first;
    const int line = file.second.first_line;
    const std::string path = GxtPath(state.GamePath, name);
    const std::string shown = context.ui().ShownPath(path);
    std::string bytes, error;
    if (!context.fs().IsFile(path)) {
      report.Error(line, shown + " does not exist");
      continue;
    }
    if (!context.fs().ReadWhole(path, bytes, error)) {
      report.Error(line, shown + " cannot be read: " + error);
      continue;
    }
    const int64_t size = static_cast<int64_t>(bytes.size());
    GxtReadResult read = ReadGxt(ShareBytes(std::move(bytes)), state.Store);
    if (read.error != GxtError::kNone) {
      const std::string reason = GxtErrorText(read, name + ".gxt");
      report.Error(line, shown + " does not load" + (reason.empty() ? ": a table without entries" : ": " + reason));
      continue;
    }
    if (read.is_vc != is_vc) {
      report.Error(line, name + ".gxt is a " + (read.is_vc ? "gta vice city" : "gta 3") + " file, the list is for " +
                             (is_vc ? "gta vice city" : "gta 3"));
      continue;
    }
    const LoadedShape loaded{state.Store.TableCount(), size};
    TableStore& store = state.Store;
    bool stopped = false;
    std::set<std::pair<std::string, std::string>> counted;  // a key named twice counts once
    std::string table_name;
    int t = -1;
    for (const auto& entry : file.second.entries) {
      const int at = std::get<0>(entry);
      if (t < 0 || std::get<1>(entry) != table_name) {
        table_name = std::get<1>(entry);
        t = store.FindTable(table_name);
        if (t < 0) {
          if (is_vc) {
            for (int i = 0; i < store.TableCount(); ++i) {
              const std::string& held = store.Table(i).Name;
              if (held != "MAIN" && held.size() < table_name.size() && table_name.compare(0, held.size(), held) == 0) {
                report.Warning(at, "the new table " + table_name + " goes in front of " + held +
                                       ", whose name begins its own, so that the game finds it");
                break;
              }
            }
          }
          t = store.AddTable(table_name);
        }
        if (t < 0) {
          report.Error(at, name + ".gxt would hold more than 128 tables");
          stopped = true;
          break;
        }
      }
      const std::string_view text = std::get<3>(entry);
      const TextSpan value = TextSpan::Narrow(text.data(), static_cast<uint32_t>(text.size()));
      const int j = store.FindEntry(t, std::get<2>(entry));
      const bool first = counted.insert({table_name, std::get<2>(entry)}).second;
      if (j != 0) {
        changed += first ? 1 : 0;
        store.SetValue(t, j, value);
      } else if (store.AppendEntry(t, std::get<2>(entry), value)) {
        added += first ? 1 : 0;
      } else {
        report.Error(at, "table " + table_name + " of " + name + ".gxt would hold more than 16383 entries");
        stopped = true;
        break;
      }
    }
    if (stopped) continue;
    const std::string beyond = GameLimitProblem(store, is_vc, loaded, name + ".GXT");
    if (!beyond.empty()) report.Error(line, beyond);
  }
}

}  // namespace

int CheckListReport(Context& context, const std::string& list_path, const std::string& game_path, bool quiet) {
  Report report(context.ui(), list_path, quiet);
  std::string bytes, error;
  if (!context.fs().ReadWholeUpTo(list_path, kMaxListBytes, bytes, error)) {
    ShowErrorBox(context.ui(), list_path + ": the list cannot be read: " + error);
    return 2;
  }
  PatchList list;
  list.SetText(std::move(bytes));
  const LineViews lines = list.Views();
  if (lines.size() < 2) {
    report.Error(1, "a list begins with a version line and a type line");
    return 1;
  }
  if (!IsAcceptedVersionLine(std::string(lines[0]))) {
    report.Error(1, VersionLineProblem(std::string(lines[0])));
  } else {
    int32_t version = 0;
    if (!ConvertInteger(std::string(lines[0]), version) || !IsSupportedVersion(version)) {
      report.Warning(1, "the main window opens lists of versions 920 to 950 only");
    }
  }
  const bool is_vc = lines[1] == "VC";
  if (!is_vc && lines[1] != "G3") report.Warning(2, "the type line " + Quoted(context, lines[1]) + " is read as gta 3");

  // The option lines directly behind the header, as a run takes them.
  size_t first_entry = 2;
  bool ask = false, quiet_run = false;
  for (int pass = 0; pass < 3 && first_entry < lines.size(); ++pass) {
    std::string_view line = lines[first_entry];
    if (!IsOptionLine(line)) continue;
    if (line.compare(0, 4, "ASK=") == 0) ask = line.substr(4) == "1";
    if (line.compare(0, 6, "QUIET=") == 0) quiet_run = line.substr(6) == "1";
    ++first_entry;
  }
  if (ask && quiet_run) report.Error(3, "ASK=1 and QUIET=1 together: a quiet patcher cannot ask (\"Invalid checksum!\")");
  if (first_entry >= lines.size()) report.Error(static_cast<int>(lines.size()), "the list holds no entries");

  std::vector<Line> sorted;
  for (size_t i = first_entry; i < lines.size(); ++i) sorted.push_back(Line{static_cast<int>(i) + 1, lines[i]});
  std::stable_sort(sorted.begin(), sorted.end(), [](const Line& a, const Line& b) { return a.text < b.text; });

  CarriedFields fields;
  bool plain = false;
  int utf8_line = 0;  // the first line as written that looks UTF-8 encoded
  std::map<std::string, FileLines> files;
  std::set<std::pair<std::string, std::string>> tables;
  std::set<std::tuple<std::string, std::string, std::string>> keys;
  std::map<std::tuple<std::string, std::string, std::string>, int> last_line_of;
  std::vector<std::pair<int, std::tuple<std::string, std::string, std::string>>> applied;
  for (const Line& line : sorted) {
    if (IsOptionLine(line.text)) report.Warning(line.number, "an option line among the entries is read as an entry");
    EntryLine entry = SplitEntryLine(line.text);
    const bool new_file = entry.has_file && (!fields.file_named() || entry.file != fields.file);
    if (!fields.Take(entry)) {
      report.Warning(line.number, "skipped: it sorts in front of the first line that names a GXT file");
      continue;
    }
    if (new_file) plain = IsPlainFileName(fields.file);
    const std::string problem = EntryLineProblem(fields, is_vc, plain);
    if (!problem.empty()) {
      report.Error(line.number, problem);
      continue;
    }
    std::string_view text = entry.text;
    const unsigned char top = is_vc ? 0xBB : 0xE0;
    for (char c : text) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x20 || u > top) {
        report.Warning(line.number, "character " + Hex(u) + " is not drawn by " + (is_vc ? "gta vice city" : "gta 3") +
                                        "'s fonts (" + Hex(0x20) + " to " + Hex(top) +
                                        "); lists carry the games' glyph codes, not Latin-1");
        break;
      }
    }
    if (LooksUtf8Encoded(text) && (utf8_line == 0 || line.number < utf8_line)) utf8_line = line.number;
    if (text.size() > kMaxShownText) {
      report.Warning(line.number, "the text has " + std::to_string(text.size()) +
                                      " characters; the games show at most 255");
    }
    const std::tuple<std::string, std::string, std::string> where{std::string(fields.file), std::string(fields.table),
                                                                  std::string(fields.key)};
    FileLines& file = files[std::get<0>(where)];
    if (file.first_line == 0) file.first_line = line.number;
    file.entries.emplace_back(line.number, std::get<1>(where), std::get<2>(where), text);
    tables.insert({std::get<0>(where), std::get<1>(where)});
    keys.insert(where);
    last_line_of[where] = line.number;
    applied.emplace_back(line.number, where);
  }
  if (utf8_line != 0) report.Warning(utf8_line, Utf8ListWarning(list_path, is_vc));
  for (const auto& line : applied) {
    const int last = last_line_of[line.second];
    if (last != line.first) {
      report.Warning(line.first, "replaced by line " + std::to_string(last) + ", whose text sorts last");
    }
  }

  std::string summary = Counted(files.size(), "file", "files") + ", " + Counted(tables.size(), "table", "tables") + ", ";
  if (!game_path.empty() && report.errors() == 0) {
    int changed = 0, added = 0;
    CheckAgainstGame(context, report, is_vc, game_path, files, changed, added);
    summary += Counted(changed, "key to change", "keys to change") + ", " + Counted(added, "key to add", "keys to add");
  } else {
    summary += Counted(keys.size(), "key", "keys");
  }
  report.Summary(summary + (report.errors() ? ", " + Counted(report.errors(), "error", "errors") : ""));
  return report.errors() == 0 ? 0 : 1;
}

}  // namespace lfx
