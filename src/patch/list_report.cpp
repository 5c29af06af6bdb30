/*
 * Checks a list and prints each finding with its line number. The walk over the list drives a
 * visitor, which warns of doubtful texts and collects files, tables, keys and the last line met
 * for each key. The findings that need the whole walk follow. If a game folder is given and no
 * error was counted, the lines are then applied to the game's files in memory, where the limits on
 * tables and entries show. The error count decides both that step and the exit code.
 */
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
#include "patch/list_errors.h"
#include "startup/command_line.h"
#include "startup/version_line.h"
#include "ui/file_selection.h"

namespace lfx {
namespace {

// The games copy a shown message into a buffer of 256 units.
constexpr size_t kMaxShownText = 255;

// Quiet silences warnings and the summary, but errors are still printed. The count of errors
// outlives the printing: the caller takes its exit code from it.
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
    // A finding takes one line of output, so the carriage returns that divide a message into lines
    // become spaces.
    for (char& c : text) {
      if (c == '\r') c = ' ';
    }
    ui_.LogLine(ListProblemLine(list_, line, kind, text));
  }
  Ui& ui_;
  std::string list_;
  bool quiet_;
  int errors_ = 0;
};

// Gives two digits in each case: 0xBC splits into 11 and 12, the letters B and C, and 5 becomes
// 0x05.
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

// The lines of one file, after sorting, for the check against the game's files.
struct FileLines {
  // Lines are counted from 1, so 0 means that none is noted yet. It is the first in walking order,
  // not the lowest number, and findings about the file as a whole are reported at it.
  int first_line = 0;
  // The text is a view, so the list must outlive these entries.
  std::vector<std::tuple<int, std::string, std::string, std::string_view>> entries;  // line, table, key, text
};

// Loads one file after the other into the same store and applies its entries there. A file that
// fails is reported and passed over, so that one run shows the problems of all files; a missing
// game folder ends the check at once. The counts add up over the files.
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
    // Taken here because the next statement moves bytes away.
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
    // The table count and size as loaded must be noted before the entries go in, since the limit
    // check at the end is given both this shape and the changed store.
    const LoadedShape loaded{state.Store.TableCount(), size};
    TableStore& store = state.Store;
    bool stopped = false;
    std::set<std::pair<std::string, std::string>> counted;  // a key named twice counts once
    std::string table_name;
    int t = -1;
    for (const auto& entry : file.second.entries) {
      const int at = std::get<0>(entry);
      // The table is looked up again only when its name changes. A negative t makes the first
      // entry look it up whatever its name is.
      if (t < 0 || std::get<1>(entry) != table_name) {
        table_name = std::get<1>(entry);
        t = store.FindTable(table_name);
        if (t < 0) {
          if (is_vc) {
            for (int i = 0; i < store.TableCount(); ++i) {
              const std::string& held = store.Table(i).Name;
              // Holds when an existing name is a true beginning of the new one: with CAT in the
              // file, the new table CAT2 is warned about, since 3 is less than 4 and the first
              // three characters agree. MAIN is left out of this.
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
      // A new key named twice is appended by its first line and found by its second. The second
      // insert fails, so the key counts once as added and not also as changed.
      const bool first = counted.insert({table_name, std::get<2>(entry)}).second;
      // FindEntry gives 0 for a key the table lacks, so entry numbers start at 1.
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
    // After a table or entry limit stopped the loop the store lacks the remaining entries, so a
    // verdict on the game's limits would rest on half the work.
    if (stopped) continue;
    const std::string beyond = GameLimitProblem(store, is_vc, loaded, name + ".GXT");
    if (!beyond.empty()) report.Error(line, beyond);
  }
}

// What the checker says beyond the errors, and what it counts, as the walk goes.
class ReportVisitor : public ListVisitor {
 public:
  ReportVisitor(const Context& context, Report& report, const PatchList& list)
      : context_(context), report_(report), list_(list) {}
  void Error(int line, const std::string& text) override { report_.Error(line, text); }
  void Header(bool accepted, bool is_vc) override {
    // Kept for Entry, which chooses the range of drawable characters and the game's name by it.
    is_vc_ = is_vc;
    const std::string version_line(list_.Line(0));
    int32_t version = 0;
    // A version line that is no number is warned of like a number out of range. A header that was
    // not accepted gets no such warning.
    if (accepted && (!ConvertInteger(version_line, version) || !IsSupportedVersion(version))) {
      report_.Warning(1, "the main window opens lists of versions 920 to 950 only");
    }
    if (!is_vc && list_.Line(1) != "G3") {
      report_.Warning(2, "the type line " + Quoted(context_, list_.Line(1)) + " is read as gta 3");
    }
  }
  void Line(int line, std::string_view text) override {
    if (IsOptionLine(text)) report_.Warning(line, "an option line among the entries is read as an entry");
  }
  void Skipped(int line) override {
    report_.Warning(line, "skipped: it sorts in front of the first line that names a GXT file");
  }
  void Entry(int line, const CarriedFields& fields, std::string_view text) override {
    // The highest code that passes without a warning depends on the game: 0xBC is warned of in a
    // vice city list but not in a gta 3 list. One warning a line is enough, so the loop stops at
    // the first such character.
    const unsigned char top = is_vc_ ? 0xBB : 0xE0;
    for (char c : text) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x20 || u > top) {
        report_.Warning(line, "character " + Hex(u) + " is not drawn by " + (is_vc_ ? "gta vice city" : "gta 3") +
                                  "'s fonts (" + Hex(0x20) + " to " + Hex(top) +
                                  "); lists carry the games' glyph codes, not Latin-1");
        break;
      }
    }
    if (LooksUtf8Encoded(text) && (utf8_line == 0 || line < utf8_line)) utf8_line = line;
    if (text.size() > kMaxShownText) {
      report_.Warning(line, "the text has " + std::to_string(text.size()) + " characters; the games show at most 255");
    }
    const std::tuple<std::string, std::string, std::string> where{std::string(fields.file), std::string(fields.table),
                                                                  std::string(fields.key)};
    FileLines& file = files[std::get<0>(where)];
    if (file.first_line == 0) file.first_line = line;
    file.entries.emplace_back(line, std::get<1>(where), std::get<2>(where), text);
    tables.insert({std::get<0>(where), std::get<1>(where)});
    keys.insert(where);
    // Each later entry for the same key overwrites the number, so the line whose text wins is left
    // at the end of the walk.
    last_line_of[where] = line;
    applied.emplace_back(line, where);
  }
  bool is_vc() const { return is_vc_; }

  int utf8_line = 0;  // the first line as written that looks UTF-8 encoded
  std::map<std::string, FileLines> files;
  std::set<std::pair<std::string, std::string>> tables;
  std::set<std::tuple<std::string, std::string, std::string>> keys;
  std::map<std::tuple<std::string, std::string, std::string>, int> last_line_of;
  std::vector<std::pair<int, std::tuple<std::string, std::string, std::string>>> applied;

 private:
  const Context& context_;
  Report& report_;
  const PatchList& list_;
  bool is_vc_ = false;
};

}  // namespace

// Returns 2 when the list cannot be read, 1 when it has errors or fewer than two lines, and else
// 0; warnings do not change the result.
int CheckListReport(Context& context, const std::string& list_path, const std::string& game_path, bool quiet) {
  Report report(context.ui(), list_path, quiet);
  std::string bytes, error;
  if (!context.fs().ReadWholeUpTo(list_path, kMaxListBytes, bytes, error)) {
    ShowErrorBox(context.ui(), list_path + ": the list cannot be read: " + error);
    return 2;
  }
  PatchList list;
  list.SetText(std::move(bytes));
  ReportVisitor walk(context, report, list);
  WalkList(list, walk);
  if (list.Count() < 2) return 1;
  // Reported after the walk because the lowest such line is not known before its end.
  if (walk.utf8_line != 0) report.Warning(walk.utf8_line, Utf8ListWarning(list_path, walk.is_vc()));
  const auto& files = walk.files;
  const auto& tables = walk.tables;
  const auto& keys = walk.keys;
  for (const auto& line : walk.applied) {
    const int last = walk.last_line_of[line.second];
    if (last != line.first) {
      report.Warning(line.first, "replaced by line " + std::to_string(last) + ", whose text sorts last");
    }
  }

  std::string summary = Counted(files.size(), "file", "files") + ", " + Counted(tables.size(), "table", "tables") + ", ";
  // The file names become paths in the game folder, so a list with errors does not get that far;
  // its summary counts the distinct keys instead.
  if (!game_path.empty() && report.errors() == 0) {
    int changed = 0, added = 0;
    CheckAgainstGame(context, report, walk.is_vc(), game_path, files, changed, added);
    summary += Counted(changed, "key to change", "keys to change") + ", " + Counted(added, "key to add", "keys to add");
  } else {
    summary += Counted(keys.size(), "key", "keys");
  }
  // The count is read again here, as the check against the game may have added errors.
  report.Summary(summary + (report.errors() ? ", " + Counted(report.errors(), "error", "errors") : ""));
  return report.errors() == 0 ? 0 : 1;
}

}  // namespace lfx
