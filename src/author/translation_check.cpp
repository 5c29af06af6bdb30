/*
 * Compares a translation's tables with its source's and logs the findings, then a summary line.
 * CheckTranslation loads both files, walks the translation's tables through CheckTable and
 * CheckText, then looks for source tables the translation lacks. A Pair carries both stores, the
 * findings and some reused buffers through these steps. Findings counts as it logs, and its error
 * count alone decides between a result of 0 and 1. Rows are numbered from 1, with 0 for "not
 * found"; tables are numbered from 0, with a negative number for "not found".
 */
#include "author/translation_check.h"

#include "author/gxt_reading.h"
#include "author/text_tokens.h"
#include "gxt/dump_text.h"
#include "gxt/game_limits.h"
#include "run/gxt_file.h"
#include "base/joined.h"
#include "base/counted.h"

namespace lfx {
namespace {

// Translations run longer than English, by a third in the European languages; the games'
// help boxes, subtitles and menu columns are laid out for the American texts, so a text of
// more than twice its source's length (and 20 characters more) no longer fits where it shows.
constexpr uint32_t kLongerFactor = 2;
constexpr uint32_t kLongerBy = 20;
// What a note or a missing key shows of a text.
constexpr uint32_t kShownUnits = 40;

// The limit counts units of the text, not bytes of the result: 40 units are shown whole, while 41
// are cut to 40 with "..." behind them.
std::string Excerpt(const TextSpan& text) {
  std::string out = "\"";
  for (uint32_t i = 0; i < text.size() && i < kShownUnits; ++i) AppendDumpedUnit(text[i], out);
  return out + (text.size() > kShownUnits ? "...\"" : "\"");
}

// Tokens are not skipped, so the r of "~r~" counts as a letter, while "~1~" or "100%" has none.
// Units from 0x80 on count as letters without a closer look, which takes in accented ones.
bool HasLetter(const TextSpan& text) {
  for (uint32_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || unit >= 0x80) return true;
  }
  return false;
}

// Collects finding lines in one buffer and counts them by kind. The buffer goes to the log when it
// grows large and in Finish, so Finish must be the last call or the tail of the findings is lost.
class Findings {
 public:
  Findings(Ui& ui, std::string label, bool quiet) : ui_(ui), label_(std::move(label)), quiet_(quiet) {}
  void Error(std::string_view table, std::string_view key, std::string_view text) { Add(table, key, "error", text, errors_); }
  void Warning(std::string_view table, std::string_view key, std::string_view text) {
    Add(table, key, "warning", text, warnings_);
  }
  void Note(std::string_view table, std::string_view key, std::string_view text) {
    // Leaving before Add keeps the note out of the count too, so a quiet run that met nothing but
    // notes ends with "no findings".
    if (quiet_) return;
    Add(table, key, "note", text, notes_);
  }
  int64_t errors() const { return errors_; }
  void Finish(const std::string& summary) {
    lines_ += summary;
    // The sum is compared with 0 before the choice is appended. Two errors and one note give ", 2
    // errors, 1 note" behind the summary, and kinds without a finding are left out.
    lines_ += errors_ + warnings_ + notes_ == 0 ? "; no findings" : "";
    if (errors_ > 0) lines_ += ", " + Counted(errors_, "error", "errors");
    if (warnings_ > 0) lines_ += ", " + Counted(warnings_, "warning", "warnings");
    if (notes_ > 0) lines_ += ", " + Counted(notes_, "note", "notes");
    lines_ += '\n';
    ui_.LogLines(lines_);
    lines_.clear();
  }

 private:
  // `count` is the counter of the finding's kind, raised here so that line and count stay in step.
  // With a key the line reads "LABEL:MAIN:KEY: error: text"; a finding about a whole table passes
  // an empty key and reads "LABEL:MAIN: error: text".
  void Add(std::string_view table, std::string_view key, const char* kind, std::string_view text, int64_t& count) {
    ++count;
    lines_ += label_;
    lines_ += ':';
    lines_ += table;
    lines_ += ':';
    if (!key.empty()) {
      lines_ += key;
      lines_ += ':';
    }
    lines_ += ' ';
    lines_ += kind;
    lines_ += ": ";
    lines_ += text;
    lines_ += '\n';
    // Tested after the line's end, so a finding is never split between two calls of LogLines, and
    // memory stays bounded however many there are.
    if (lines_.size() >= (1 << 16)) {
      ui_.LogLines(lines_);
      lines_.clear();
    }
  }
  Ui& ui_;
  std::string label_;
  bool quiet_;
  int64_t errors_ = 0, warnings_ = 0, notes_ = 0;
  std::string lines_;
};

// What the checks share. The stores and the findings are held by reference and must outlive it.
struct Pair {
  const TableStore& source;
  const TableStore& translation;
  bool is_vc;
  Findings& findings;
  TextTokens source_tokens, tokens;  // kept for their room
  std::string words;
};

// What a text of the translation holds that the game reads wrongly, whatever the source.
void CheckText(Pair& pair, const std::string& table, std::string_view key, const TextSpan& text, const TextSpan* source) {
  if (source) ScanTokens(*source, pair.is_vc, nullptr, pair.source_tokens);
  // The source is scanned first because its tokens are the `known` ones here: an odd token that
  // the source has too is no problem. Without a source this must be null, since source_tokens may
  // still hold those of an earlier row.
  ScanTokens(text, pair.is_vc, source ? &pair.source_tokens : nullptr, pair.tokens);
  const TextTokens& mine = pair.tokens;
  if (!mine.problem.empty()) pair.findings.Error(table, key, mine.problem);
  if (text.size() > kMaxShownText) {
    pair.findings.Warning(table, key, Joined({"the text has ", std::to_string(text.size()),
                                              " characters; the games copy a text they show into a buffer of 256 "
                                              "units, and what lies beyond 255 overruns it"}));
  }
  // What follows compares the two texts; a row without a source is done once its own faults are
  // told.
  if (!source) return;
  const TextTokens& theirs = pair.source_tokens;
  // A text the scan stopped in has its placeholders counted only up to there.
  if (mine.problem.empty() && theirs.problem.empty() && mine.placeholders != theirs.placeholders) {
    // For a source "~1~ of ~1~" and a text "~1~", 1 is less than 2 and a number goes unshown; the
    // other way round, one placeholder stays unfilled.
    pair.findings.Error(table, key, Joined({"the text has ", Counted(mine.placeholders, "number placeholder", "number placeholders"),
                                            " (~1~), the source ", std::to_string(theirs.placeholders),
                                            ": the game puts the script's numbers into them in order, so ",
                                            mine.placeholders < theirs.placeholders ? "a number goes unshown"
                                                                                    : "one is left without its number"}));
  }
  // SameFormatting fills pair.words when it returns false, so the words are fresh wherever the
  // warning uses them.
  if (mine.problem.empty() && theirs.problem.empty() && !SameFormatting(theirs, mine, pair.words)) {
    pair.findings.Warning(table, key, Joined({"the formatting tokens differ from the source's: the text ", pair.words}));
  }
  // Both limits must be passed. For a source of 5 units the 20 more decide, and the warning starts
  // at 25; for one of 30 the factor decides, and it starts at 61. Texts beyond kMaxShownText
  // already have their own warning.
  if (text.size() <= kMaxShownText && text.size() > kLongerFactor * source->size() &&
      text.size() >= source->size() + kLongerBy) {
    pair.findings.Warning(table, key, Joined({"the text has ", std::to_string(text.size()),
                                              " characters, more than twice the source's ", std::to_string(source->size()),
                                              ": the games' boxes and menus are laid out for the source's texts"}));
  }
}

// Whether the translation changed any text of the table that both files hold.
bool Translated(const Pair& pair, int t, int st) {
  const TTable& table = pair.translation.Table(t);
  for (int j = 1; j <= table.Count; ++j) {
    const int sj = pair.source.FindEntry(st, table.Entries[j].Key());
    // One differing text is enough. Keys that the source lacks prove nothing and are passed over.
    if (sj != 0 && !SameText(pair.source.Table(st).Entries[sj].Value(), table.Entries[j].Value())) return true;
  }
  return false;
}

// Checks the translation's rows first, then the source's keys that have no row here. `t` must be
// the first table of its name, as the caller sees to.
void CheckTable(Pair& pair, int t) {
  const TTable& table = pair.translation.Table(t);
  const int st = pair.source.FindTable(table.Name);
  if (st < 0) {
    pair.findings.Warning(table.Name, "", pair.is_vc ? "the table is not in the source: no script loads it"
                                                     : "the table is not in the source");
  }
  const bool translated = st >= 0 && Translated(pair, t, st);
  bool order_told = false;
  for (int j = 1; j <= table.Count; ++j) {
    const std::string_view key = table.Entries[j].Key();
    const TextSpan& text = table.Entries[j].Value();
    // Equal neighbours count as out of order too, so a doubled key can bring both this error and
    // the warning below. The first break is told and later ones are not, as one misplaced row can
    // upset many comparisons. Rows beyond FileCount are left out.
    if (j <= table.FileCount && j > 1 && !order_told && table.Entries[j - 1].Key() >= key) {
      order_told = true;
      pair.findings.Error(table.Name, key, Joined({"the rows are out of key order here (behind ", table.Entries[j - 1].Key(),
                                                   "): the game finds its keys by halving the sorted rows and may not "
                                                   "find this one or those around it"}));
    }
    // FindEntry settles on one row for a key. Any other row of that key stops here, so a key's
    // text is checked once.
    if (pair.translation.FindEntry(t, key) != j) {
      pair.findings.Warning(table.Name, key, "a second row of this key: the game shows one of the two");
      continue;
    }
    // Stays 0 both when the source lacks the table and when it lacks the key. The row is then
    // checked without a source, and the key gets no warning of its own if the whole table is
    // unknown.
    const int sj = st < 0 ? 0 : pair.source.FindEntry(st, key);
    if (st >= 0 && sj == 0) {
      pair.findings.Warning(table.Name, key, "the key is not in the source: no script asks for it");
    }
    const TextSpan* source = sj != 0 ? &pair.source.Table(st).Entries[sj].Value() : nullptr;
    CheckText(pair, table.Name, key, text, source);
    // A table with no changed text gets no such notes, or an untranslated one would bring a note
    // for nearly every row. Texts without letters, such as "100%", are rightly the same in both
    // languages.
    if (source && translated && SameText(*source, text) && HasLetter(text)) {
      pair.findings.Note(table.Name, key, Joined({"the text is the source's, ", Excerpt(text),
                                                  ", in a table translated elsewhere"}));
    }
  }
  if (st < 0) return;
  // What the source has and the translation lacks, in the source's order behind the rows.
  const TTable& source_table = pair.source.Table(st);
  // Stays -1 when MAIN is not to be consulted or the translation has none; the missing keys then
  // get the plain message.
  const int main = pair.is_vc && table.Name != "MAIN" ? pair.translation.FindTable("MAIN") : -1;
  for (int sj = 1; sj <= source_table.Count; ++sj) {
    const std::string_view key = source_table.Entries[sj].Key();
    // The first test passes over doubled rows of the source, so a missing key is reported once.
    if (pair.source.FindEntry(st, key) != sj || pair.translation.FindEntry(t, key) != 0) continue;
    const int in_main = main < 0 ? 0 : pair.translation.FindEntry(main, key);
    if (in_main != 0) {
      pair.findings.Error(table.Name, key, Joined({"the key is missing; the game looks in MAIN first and shows MAIN's ",
                                                   Excerpt(pair.translation.Table(main).Entries[in_main].Value()),
                                                   " where the source has ", Excerpt(source_table.Entries[sj].Value())}));
    } else {
      pair.findings.Error(table.Name, key, Joined({"the key is missing: the game shows \"", key, " missing\" where the source has ",
                                                   Excerpt(source_table.Entries[sj].Value())}));
    }
  }
}

void CheckMissingTable(Pair& pair, int st) {
  const TTable& table = pair.source.Table(st);
  std::string what = Joined({"the table is missing: ", Counted(table.Count, "key", "keys"), " of the source"});
  // The game loads a mission's table from the first directory row whose name begins the
  // wanted one.
  const TableStore& translation = pair.translation;
  for (int t = 0; t < translation.TableCount(); ++t) {
    const std::string& held = translation.Table(t).Name;
    // A held "INT" matches a wanted "INTRO", as the first three characters agree. Names of equal
    // length need no test, because the caller comes here after FindTable found no such name. The
    // search ends at the first match in directory order.
    if (held.size() < table.Name.size() && table.Name.compare(0, held.size(), held) == 0) {
      pair.findings.Error(table.Name, "", Joined({what, "; the game loads ", held, " in its place, whose name begins "
                                                  "its own, and shows \"KEY missing\" for each key that ", held, " lacks"}));
      return;
    }
  }
  pair.findings.Error(table.Name, "", Joined({what, "; the game finds no table to load, and shows \"KEY missing\" for "
                                              "each of them (those MAIN holds show MAIN's text)"}));
}

}  // namespace

int CheckTranslation(Context& context, const std::string& source_path, const std::string& translation_path, bool quiet) {
  TableStore source, translation;
  bool source_vc = false, translation_vc = false;
  std::string error;
  SideWork* side = context.services.side_work;
  // If the source fails, the translation is not read, so `error` holds the message of the one file
  // that failed.
  if (!ReadGxtFile(context.fs(), source_path, source, source_vc, error, side) ||
      !ReadGxtFile(context.fs(), translation_path, translation, translation_vc, error, side)) {
    ShowErrorBox(context.ui(), error);
    return 2;
  }
  if (source_vc != translation_vc) {
    ShowErrorBox(context.ui(), Joined({translation_path, " has the layout of ", LayoutName(translation_vc), ", ", source_path,
                                       " that of ", LayoutName(source_vc), "; a translation is a file of the same game"}));
    return 2;
  }
  Findings findings(context.ui(), context.ui().ShownPath(translation_path), quiet);
  // One is_vc serves both files, which is why their layouts had to agree above.
  Pair pair{source, translation, source_vc, findings, {}, {}, {}};
  int64_t keys = 0;
  for (int t = 0; t < translation.TableCount(); ++t) {
    const TTable& table = translation.Table(t);
    if (translation.FindTable(table.Name) != t) {
      findings.Warning(table.Name, "", "a second table of this name: the game finds the first");
      continue;
    }
    CheckTable(pair, t);
    keys += table.Count;
    // Done with the table's texts in both files: their pages go back.
    translation.UnloadTable(t);
    // `table` is still used after its unloading, and CheckTable reads MAIN's rows for later
    // tables. Unloading must therefore leave names and rows readable.
    const int st = source.FindTable(table.Name);
    if (st >= 0) source.UnloadTable(st);
  }
  int tables = 0;
  for (int st = 0; st < source.TableCount(); ++st) {
    // Counts a doubled name once, so the summary gives the number of different tables.
    if (source.FindTable(source.Table(st).Name) != st) continue;
    ++tables;
    if (translation.FindTable(source.Table(st).Name) < 0) CheckMissingTable(pair, st);
  }
  findings.Finish(Joined({context.ui().ShownPath(translation_path), " against ", context.ui().ShownPath(source_path), ": ",
                          Counted(tables, "table", "tables"), " of the source, ",
                          Counted(keys, "key", "keys"), " of the translation"}));
  return findings.errors() == 0 ? 0 : 1;
}

int CheckTranslationInGame(Context& context, std::string game_path, const std::string& language, bool quiet) {
  if (game_path.empty() || game_path.back() != '\\') game_path += '\\';
  // Must come before the check, which reads both files through this same file system.
  context.fs().SetGameFolder(game_path);
  return CheckTranslation(context, GxtPath(game_path, "american"), GxtPath(game_path, language), quiet);
}

}  // namespace lfx
