#include "author/list_report.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>

#include "gxt/game_limits.h"
#include "run/gxt_file.h"
#include "gxt/gxt_format.h"
#include "base/hex_code.h"
#include "base/joined.h"
#include "base/counted.h"
#include "skr/entry_line.h"
#include "skr/line_order.h"
#include "skr/list_bytes.h"
#include "run/list_check.h"
#include "author/keyed_scan.h"
#include "author/list_errors.h"
#include "author/list_scan.h"
#include "author/winning_texts.h"
#include "run/list_warnings.h"
#include "base/ascii_case.h"
#include "app/command_line.h"
#include "skr/version_line.h"
#include "store/byte_order.h"
#include "app/file_selection.h"

namespace lfx {
namespace {

// A finding waits until all are known: the list is read in the order a run applies it, and
// the findings come out in the order of its lines, as a compiler's do. A list may have
// hundreds of thousands of the two most common kinds, which keep only their numbers.
enum class Kind : uint8_t { kError, kWarning, kReplaced, kHiddenByListMain, kHiddenByFileMain };

struct Finding {
  uint32_t line;  // in the file as written, from 1
  Kind kind;
  uint32_t a;  // kError, kWarning: the text's index; kReplaced: the line that wins; else a key group
  uint32_t b;  // kHiddenByListMain: the line of MAIN's text; kHiddenByFileMain: the file
};

// A text of the list as --check prints it: as it is, or through the glyph tables (--utf8).
std::string Quoted(const Context& context, std::string_view text) {
  const TextPrinter* texts = context.services.texts;
  return Joined({"\"",
                 texts ? texts->Print(TextSpan::Narrow(text.data(), static_cast<uint32_t>(text.size())), false)
                       : std::string(text),
                 "\""});
}

// The text of a finding of the kinds that keep numbers.
void Word(const Scan& scan, const Finding& finding, std::string& out);
// What such a finding's text will need, asked for early.
void AskAhead(const Scan& scan, const Finding& finding);

class Report {
 public:
  Report(Ui& ui, std::string list, bool quiet) : ui_(ui), list_(std::move(list)), quiet_(quiet) {}
  void Error(uint32_t line, std::string text) {
    ++errors_;
    findings_.push_back(Finding{line, Kind::kError, static_cast<uint32_t>(texts_.size()), 0});
    texts_.push_back(std::move(text));
  }
  void Warning(uint32_t line, std::string text) {
    if (quiet_) {
      ++warnings_;
      return;
    }
    Add(Finding{line, Kind::kWarning, static_cast<uint32_t>(texts_.size()), 0});
    texts_.push_back(std::move(text));
  }
  // Warnings a quiet report counts without their texts.
  void CountWarnings(int64_t count) { warnings_ += count; }
  void Add(const Finding& warning) {
    ++warnings_;
    if (!quiet_) findings_.push_back(warning);
  }
  bool quiet() const { return quiet_; }
  // Room for about as many findings as the list has lines (up to a few million), taken at
  // once: growing by doubling would hold the old block and the new one at the same time.
  void Expect(size_t count) { findings_.reserve(count); }
  int64_t errors() const { return errors_; }
  // Prints the findings in the order of their lines (the kinds that keep numbers worded from
  // `scan`), and then, unless quiet, the summary with their counts.
  void Finish(const std::string& summary, const Scan* scan) {
    // By line, in the order they were found within a line: a counting sort, for a list may
    // have hundreds of thousands of findings.
    uint32_t last_line = 0;
    for (const Finding& finding : findings_) last_line = std::max(last_line, finding.line);
    std::vector<uint32_t> starts(static_cast<size_t>(last_line) + 2, 0);
    for (const Finding& finding : findings_) ++starts[finding.line + 1];
    for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
    std::vector<uint32_t> order(findings_.size());
    for (uint32_t i = 0; i < findings_.size(); ++i) order[starts[findings_[i].line]++] = i;
    std::string lines;
    for (size_t i = 0; i < order.size(); ++i) {
      // The findings of a line were found far apart: ask for them early, and for what the
      // findings already asked for will need.
      if (i + 32 < order.size()) __builtin_prefetch(&findings_[order[i + 32]]);
      if (scan && i + 16 < order.size()) AskAhead(*scan, findings_[order[i + 16]]);
      const Finding& finding = findings_[order[i]];
      lines += list_;
      lines += ':';
      AppendNumber(lines, finding.line);
      lines += finding.kind == Kind::kError ? ": error: " : ": warning: ";
      if (finding.kind == Kind::kError || finding.kind == Kind::kWarning) {
        for (char c : texts_[finding.a]) lines += c == '\r' || c == '\n' ? ' ' : c;
      } else {
        Word(*scan, finding, lines);
      }
      lines += '\n';
      if (lines.size() >= (1 << 16)) {
        ui_.LogLines(lines);
        lines.clear();
      }
    }
    findings_.clear();
    if (!quiet_ && !summary.empty()) {
      lines += summary;
      if (errors_ > 0) lines += ", " + Counted(errors_, "error", "errors");
      if (warnings_ > 0) lines += ", " + Counted(warnings_, "warning", "warnings");
      lines += '\n';
    }
    if (!lines.empty()) ui_.LogLines(lines);
  }

 private:
  Ui& ui_;
  std::string list_;
  bool quiet_;
  int64_t errors_ = 0;
  int64_t warnings_ = 0;
  std::vector<Finding> findings_;
  std::vector<std::string> texts_;
};

// The line number (from 1) of the byte at `at` of the list's text, whose lines are `lines`.
uint32_t LineAt(const LineViews& lines, const char* at) {
  const std::string_view* after = std::upper_bound(
      lines.begin(), lines.end(), at, [](const char* p, std::string_view line) { return p < line.data(); });
  const size_t before = static_cast<size_t>(after - lines.begin());
  if (before == 0) return 1;
  const std::string_view line = lines[before - 1];
  return static_cast<uint32_t>(at <= line.data() + line.size() ? before : before + 1);
}

// What the editor of the list may have done to its bytes. `high`: whether the text may hold a
// byte above 0x7F, without which it never looks UTF-8.
void CheckBytes(std::string_view all, const LineViews& lines, const std::string& list_path, bool high, Report& report) {
  // No line holds a zero byte, and at most a line's end stands between the last line and a
  // zero byte that ends the text.
  const char* from = all.data();
  if (lines.size() > 0) from = lines[lines.size() - 1].data() + lines[lines.size() - 1].size();
  const size_t rest = all.size() - static_cast<size_t>(from - all.data());
  const char* zero = static_cast<const char*>(std::memchr(from, 0, rest));
  const size_t read = zero ? static_cast<size_t>(zero - all.data()) : all.size();
  if (zero) {
    report.Warning(LineAt(lines, zero), Joined({"a zero byte ends the list here: the ",
                                             Counted(static_cast<int64_t>(all.size() - read), "byte", "bytes"),
                                             " from it on are not read"}));
  }
  std::string_view text = all.substr(0, read);
  // A byte order mark is no text of the list; the version line's check names it.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.remove_prefix(3);
  if (const char* sequence = high ? FirstUtf8Sequence(text) : nullptr) {
    report.Warning(LineAt(lines, sequence), Utf8LookWarning(sequence, list_path, lines.size() > 1 && lines[1] == "VC"));
  }
}

void Word(const Scan& scan, const Finding& finding, std::string& out) {
  if (finding.kind == Kind::kReplaced) {
    out += "replaced by line ";
    AppendNumber(out, finding.a);
    out += ", whose text sorts last";
    return;
  }
  const KeyLine& key = scan.keys[finding.a];
  char bytes[8];
  BytesOfOrder(key.key, bytes);
  out += "the key ";
  out.append(bytes, strnlen(bytes, 8));
  out += " is added to ";
  out += scan.tables[key.table].name;
  if (finding.kind == Kind::kHiddenByListMain) {
    out += ", and line ";
    AppendNumber(out, finding.b);
    out += " gives it to MAIN";
  } else {
    out += Joined({", and MAIN of ", scan.files[finding.b].name, ".gxt holds it"});
  }
  out += ": gta vice city looks in MAIN first, so this text is never shown";
}

void AskAhead(const Scan& scan, const Finding& finding) {
  // The keys of those findings lie all over the scan.
  if (finding.kind == Kind::kHiddenByListMain || finding.kind == Kind::kHiddenByFileMain) {
    __builtin_prefetch(&scan.keys[finding.a]);
  }
}

// The MAIN table of file `file` among the list's tables, or -1.
int MainTableOf(const Scan& scan, uint32_t file) {
  for (size_t t = 0; t < scan.tables.size(); ++t) {
    if (scan.tables[t].file == file && SameName(scan.tables[t].name, "MAIN")) return static_cast<int>(t);
  }
  return -1;
}

// Walks the entry lines as a run applies them: fields carried, lines refused, lines that do
// not do what they seem to.
void ScanEntries(Scan& scan, size_t count, bool is_vc, Report& report) {
  const std::vector<uint32_t> order = OrdinalOrder(scan.entries, count);
  scan.keys.reserve(count);
  CarriedFields fields;
  struct ToReport : WarningSink {
    explicit ToReport(Report& report) : report(report) {}
    void Warn(uint32_t line, bool, const std::string& text) override { report.Warning(line, text); }
    Report& report;
  } said(report);
  bool plain = false;
  uint32_t key_from = 0;  // the line that gave the carried key
  int file = -1, table = -1;
  std::map<std::pair<uint32_t, std::string>, uint32_t> table_ids;
  for (uint32_t pos = 0; pos < count; ++pos) {
    // The lines lie all over the text: ask early for the views a few steps ahead, and for
    // the lines behind the views already asked for.
    if (pos + 64 < count) __builtin_prefetch(&scan.entries[order[pos + 64]]);
    if (pos + 32 < count) __builtin_prefetch(scan.entries[order[pos + 32]].data());
    const std::string_view line = scan.entries[order[pos]];
    const uint32_t at = scan.Number(order[pos]);
    OptionLookWarnings(line, at, said);
    const EntryLine entry = SplitEntryLine(line);
    const bool new_file = entry.has_file && (!fields.file_named() || entry.file != fields.file);
    // A skipped line's key is carried too.
    if (entry.has_key) key_from = at;
    if (!fields.Take(entry)) {
      report.Warning(at, "skipped: it sorts in front of the first line that names a GXT file");
      continue;
    }
    if (new_file) {
      plain = IsPlainFileName(fields.file);
      file = table = -1;
    }
    const std::string problem = EntryLineProblem(fields, is_vc, plain);
    if (!problem.empty()) {
      report.Error(at, problem);
      continue;
    }
    // Words shared with the run's warnings, in the same order: each line on its own fields.
    if (entry.has_table && HasSmallLetters(entry.table)) report.Warning(at, NotCapitalsWarning("table name", entry.table));
    if (entry.has_key && HasSmallLetters(entry.key)) report.Warning(at, NotCapitalsWarning("key", entry.key));
    TextWarnings(entry.text, is_vc, at, said);
    if (!entry.has_key && key_from != 0) {
      report.Warning(at, Joined({"the line has no key of its own (FILE.TABLE.KEY=): its text goes to ", fields.table, ".",
                              fields.key, ", the key of line ", std::to_string(key_from), ", which sorts in front of it"}));
    }
    if (fields.key.empty()) report.Warning(at, "the key is empty: the game never looks it up");

    if (file < 0) {
      for (size_t f = 0; f < scan.files.size() && file < 0; ++f) {
        // One file in two letter cases is one file of the game folder.
        if (SameIgnoringCase(scan.files[f].name, fields.file)) file = static_cast<int>(f);
      }
      if (file < 0) {
        file = static_cast<int>(scan.files.size());
        scan.files.push_back(ListFile{std::string(fields.file), at});
      }
    }
    if (table < 0 || fields.table != scan.tables[static_cast<size_t>(table)].name) {
      const auto inserted = table_ids.emplace(std::make_pair(static_cast<uint32_t>(file), std::string(fields.table)),
                                              static_cast<uint32_t>(scan.tables.size()));
      if (inserted.second) scan.tables.push_back(ListTable{static_cast<uint32_t>(file), std::string(fields.table), at});
      table = static_cast<int>(inserted.first->second);
    }
    scan.keys.push_back(KeyLine{OrderOfEightBytes(fields.key), static_cast<uint32_t>(table), pos});
  }
  // A sorted list gives its keys mostly in order already.
  if (!std::is_sorted(scan.keys.begin(), scan.keys.end())) std::sort(scan.keys.begin(), scan.keys.end());
  for (KeyLine& key : scan.keys) key.at = order[key.at];
  scan.table_begin.assign(scan.tables.size() + 1, 0);
  for (const KeyLine& key : scan.keys) ++scan.table_begin[key.table + 1];
  for (size_t t = 0; t < scan.tables.size(); ++t) scan.table_begin[t + 1] += scan.table_begin[t];
}

// Lines whose text a later one replaces; the count of keys.
int64_t CheckKeys(const Scan& scan, Report& report) {
  int64_t groups = 0;
  for (size_t at = 0; at < scan.keys.size();) {
    const size_t end = scan.GroupEnd(at);
    ++groups;
    const uint32_t last = scan.Number(scan.keys[end - 1].at);
    for (size_t i = at; i + 1 < end; ++i) report.Add(Finding{scan.Number(scan.keys[i].at), Kind::kReplaced, last, 0});
    at = end;
  }
  return groups;
}

// Loads each file of the list (without backup) and applies the list's last text of each key,
// as a run leaves them, in memory.
void CheckAgainstGame(Context& context, Report& report, const Scan& scan, const WinningTexts& winning,
                      const ByteView& list, bool is_vc, const std::string& game_path, int64_t& changed, int64_t& added) {
  AppState& state = context.state;
  state.GamePath = game_path;
  const std::string missing = MissingGameFolder(context);
  if (!missing.empty() && !scan.files.empty()) {
    report.Error(scan.files[0].first_line, missing);
    return;
  }
  TableStore& store = state.Store;
  for (uint32_t f = 0; f < scan.files.size(); ++f) {
    const std::string& name = scan.files[f].name;
    const uint32_t line = scan.files[f].first_line;
    const std::string path = GxtPath(state.GamePath, name);
    const std::string shown = context.ui().ShownPath(path);
    SharedBytes bytes;
    std::string error;
    if (!context.fs().IsFile(path)) {
      report.Error(line, Joined({shown, " does not exist"}));
      continue;
    }
    if (!context.fs().ReadSharedUpTo(path, kMaxFileBytes, bytes, error)) {
      report.Error(line, Joined({shown, " cannot be read: ", error}));
      continue;
    }
    const int64_t size = static_cast<int64_t>(bytes->size());
    // Its tables on the helpers, as a run reads them.
    GxtReadResult read = ReadGxt(bytes, store, context.services.side_work);
    if (read.error != GxtError::kNone) {
      const std::string reason = GxtErrorText(read, name + ".gxt");
      report.Error(line, Joined({shown, " does not load: ", reason.empty() ? "a table without entries" : reason}));
      continue;
    }
    if (read.is_vc != is_vc) {
      report.Error(line, Joined({name, ".gxt is a ", read.is_vc ? "gta vice city" : "gta 3", " file, the list is for ",
                              is_vc ? "gta vice city" : "gta 3"}));
      continue;
    }
    for (const SharedBytes& buffer : scan.buffers) store.Retain(buffer);
    store.Retain(winning.keys);
    const LoadedShape loaded{store.TableCount(), size};
    bool stopped = false;
    int previous = -1;
    // The game looks a key up in MAIN first: a key added to another table that MAIN holds
    // too (from the list or the file) never shows its new text.
    const int main = is_vc ? store.FindTable("MAIN") : -1;
    const int list_main = is_vc ? MainTableOf(scan, f) : -1;
    for (uint32_t id = 0; id < scan.tables.size() && !stopped; ++id) {
      const ListTable& table = scan.tables[id];
      if (table.file != f) continue;
      // What the last table's lookups read of the file is done, as in a run.
      if (previous >= 0) {
        store.UnloadTable(previous);
        store.DropIndex(previous);
      }
      int t = store.FindTable(table.name);
      if (t < 0) {
        if (is_vc) {
          for (int i = 0; i < store.TableCount(); ++i) {
            const std::string& held = store.Table(i).Name;
            if (held != "MAIN" && held.size() < table.name.size() && table.name.compare(0, held.size(), held) == 0) {
              report.Warning(table.first_line, Joined({"the new table ", table.name, " goes in front of ", held,
                                                    ", whose name begins its own, so that the game finds it"}));
              break;
            }
          }
        }
        t = store.AddTable(table.name);
      }
      if (t < 0) {
        report.Error(table.first_line, Joined({name, ".gxt would hold more than 128 tables"}));
        stopped = true;
        break;
      }
      previous = t;
      // The list's MAIN keys, walked beside this table's: both ascend.
      size_t in_main = list_main < 0 ? 0 : scan.table_begin[static_cast<size_t>(list_main)];
      const size_t main_end = list_main < 0 ? 0 : scan.table_begin[static_cast<size_t>(list_main) + 1];
      for (size_t at = scan.table_begin[id]; at < scan.table_begin[id + 1];) {
        const size_t end = scan.GroupEnd(at);
        // The key's bytes, which the store keeps in place; the text that wins stays in the list.
        const std::string_view key = winning.Key(at);
        const WinningTexts::Place& text = winning.texts[scan.keys[end - 1].at];
        const TextSpan value = TextSpan::Narrow(list.data() + text.at, text.size);
        const int j = store.FindEntry(t, key);
        if (j != 0) {
          store.SetValue(t, j, value);
          ++changed;
        } else if (store.AppendEntry(t, key, value)) {
          ++added;
          if (is_vc && !SameName(table.name, "MAIN")) {
            const uint32_t last = scan.Number(scan.keys[end - 1].at);
            while (in_main < main_end && scan.keys[in_main].key < scan.keys[at].key) ++in_main;
            if (in_main < main_end && scan.keys[in_main].key == scan.keys[at].key) {
              report.Add(Finding{last, Kind::kHiddenByListMain, static_cast<uint32_t>(at),
                                 scan.Number(scan.keys[scan.GroupEnd(in_main) - 1].at)});
            } else if (main >= 0 && store.FindEntry(main, key) != 0) {
              report.Add(Finding{last, Kind::kHiddenByFileMain, static_cast<uint32_t>(at), f});
            }
          }
        } else {
          report.Error(scan.Number(scan.keys[at].at),
                       Joined({"table ", table.name, " of ", name, ".gxt would hold more than 16383 entries"}));
          stopped = true;
          break;
        }
        at = end;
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
  SharedBytes bytes;
  std::string error;
  if (!context.fs().ReadSharedUpTo(list_path, kMaxListBytes, bytes, error)) {
    ShowErrorBox(context.ui(), context.ui().ShownPath(list_path) + ": the list cannot be read: " + error);
    return 2;
  }
  SideWork* const side = context.services.side_work;
  PatchList list;
  list.SetText(bytes, side);
  const LineViews lines = list.Views();
  // A long list whose lines all name their file, table and key is looked at on the helpers
  // first; what they find is told in its place below, behind what the bytes and the header show.
  KeyedScan keyed;
  WinningTexts winning;
  bool high = true;
  if (lines.size() >= 2) {
    const size_t first_entry = ReadHeaderOptions(lines).first_entry;
    if (keyed.Look(side, bytes, lines.begin() + first_entry, lines.size() - first_entry,
                   static_cast<uint32_t>(first_entry + 1), lines[1] == "VC", !quiet,
                   game_path.empty() ? nullptr : &winning)) {
      high = keyed.high();
      for (size_t i = 0; i < first_entry; ++i) {
        for (char c : lines[i]) high = high || static_cast<unsigned char>(c) >= 0x80;
      }
    }
  }
  CheckBytes(*bytes, lines, list_path, high, report);
  if (lines.size() < 2) {
    report.Error(1, "a list begins with a version line and a type line");
    report.Finish(std::string(), nullptr);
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

  const HeaderOptions options = ReadHeaderOptions(lines);
  const size_t first_entry = options.first_entry;
  const bool ask = options.ask, quiet_run = options.quiet;
  if (ask && quiet_run) report.Error(3, "ASK=1 and QUIET=1 together: a quiet patcher cannot ask (\"Invalid checksum!\")");
  if (first_entry >= lines.size()) report.Error(static_cast<uint32_t>(lines.size()), "the list holds no entries");
  if (options.path_at != 0) {
    // As the run says it: the command line's folder wins over the list's.
    const uint32_t at = static_cast<uint32_t>(options.path_at + 1);
    const std::string line = Quoted(context, lines[options.path_at]);
    report.Warning(at, game_path.empty() ? line + " chooses the game folder a run patches unless -PATH= chooses another"
                                         : line + " is not used: a run patches the game folder that -PATH= names");
  }

  Scan scan;
  scan.entries = lines.begin() + first_entry;
  scan.first_number = static_cast<uint32_t>(first_entry + 1);
  scan.buffers = list.Buffers();
  if (!quiet) report.Expect(std::min<size_t>(lines.size(), size_t{1} << 22));
  if (keyed.Looked()) {
    struct ToReport : ScanFindings {
      explicit ToReport(Report& report) : report(report) {}
      void Error(uint32_t line, std::string text) override { report.Error(line, std::move(text)); }
      void Warning(uint32_t line, std::string text) override { report.Warning(line, std::move(text)); }
      void UnsaidWarnings(int64_t count) override { report.CountWarnings(count); }
      Report& report;
    } found(report);
    keyed.Finish(side, found, scan);
  } else {
    ScanEntries(scan, lines.size() - first_entry, is_vc, report);
  }
  const int64_t keys = CheckKeys(scan, report);

  std::string summary = Counted(static_cast<int64_t>(scan.files.size()), "file", "files") + ", " +
                        Counted(static_cast<int64_t>(scan.tables.size()), "table", "tables") + ", ";
  const bool game_skipped = !game_path.empty() && report.errors() > 0;
  if (!game_path.empty() && !game_skipped) {
    int64_t changed = 0, added = 0;
    // What the game's files get of the list is gathered first, and the lines and the list's
    // pages go back before those files are read.
    if (!winning.keys) winning = GatherWinningTexts(scan, *bytes, side);
    scan.entries = nullptr;
    list.Release();
    bytes->Unload();
    CheckAgainstGame(context, report, scan, winning, *bytes, is_vc, game_path, changed, added);
    summary += Counted(changed, "key to change", "keys to change") + ", " + Counted(added, "key to add", "keys to add");
  } else {
    summary += Counted(keys, "key", "keys");
  }
  // What the findings need is in the scan; the tables and the list's pages are done with.
  context.state.Store.Clear();
  bytes->Unload();
  report.Finish(summary, &scan);
  if (game_skipped && !quiet) {
    context.ui().LogLine("The game folder was not checked, as the list has errors: whether its files load and are of the "
                         "list's game, keys that MAIN hides, and the tables' and the games' limits. Mend the errors and "
                         "check again.");
  }
  return report.errors() == 0 ? 0 : 1;
}

}  // namespace lfx
