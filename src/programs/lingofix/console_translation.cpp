/*
 * Serves three console modes that check a translation, export GXT texts to PO and turn a PO file
 * into an SKR list. The caller asks TranslationMode for the mode, drops that first argument and
 * hands the rest to the matching function. Each function reads its whole argument list before it
 * opens a file. The two converting modes then load their input, compare the games' layouts where
 * GXT files are involved, and convert. Their messages go to stderr, so the PO file or list on
 * standard output can be piped.
 */
#include "programs/lingofix/console_translation.h"

#include <unistd.h>

#include <cstdio>

#include "base/ascii_case.h"
#include "author/gxt_reading.h"
#include "author/po_export.h"
#include "author/imported_list.h"
#include "author/po_import.h"
#include "author/replacing_write.h"
#include "author/translation_check.h"
#include "programs/lingofix/console_arguments.h"
#include "run/gxt_file.h"
#include "base/joined.h"
#include "lfx_version.h"
#include "author/list_diff.h"
#include "run/list_check.h"
#include "skr/patch_list.h"
#include "app/command_line.h"

namespace lfx {

// Printed with fputs, not as a printf format, so a % added to this text needs no doubling.
const char kCheckTranslationUsage[] =
    "usage: lingofix --check-translation SOURCE.gxt TRANSLATION.gxt [--quiet]\n"
    "       lingofix --check-translation -PATH=gamefolder LANGUAGE [--quiet]\n"
    "\n"
    "Checks a translation against the file it translates (text/LANGUAGE.gxt against\n"
    "text/american.gxt with -PATH=) and prints TRANSLATION:TABLE:KEY: error|warning|note:\n"
    "text, in the translation's order, then a summary. Errors: keys and tables missing\n"
    "(the game shows \"KEY missing\"), number placeholders ~1~ of another count, tokens\n"
    "the game reads wrongly (an odd number of ~, unknown ones). Warnings: keys and tables\n"
    "no script asks for, other formatting tokens than the source's, texts past the games'\n"
    "buffer or more than twice the source's length. Notes: texts left as the source's in\n"
    "a translated table (--quiet leaves them out).\n"
    "Exit 0 without errors, 1 with errors, 2 when a file cannot be read.\n";

const char kToPoUsage[] =
    "usage: lingofix --to-po SOURCE.gxt [TRANSLATION.gxt] [OUT.po] [--language=CODE] [--glyphs=FILE]\n"
    "\n"
    "Writes a gettext PO file for the translators' tools (Poedit, Weblate, ...): an entry\n"
    "for each key of SOURCE, msgctxt \"TABLE.KEY\", msgid its text and msgstr that of\n"
    "TRANSLATION (empty without it), in UTF-8 through the game's glyph table or the\n"
    "table in FILE. Language: CODE, else the one of TRANSLATION's name (spanish: es),\n"
    "else en_US. To standard output without OUT. A unit without a glyph is an error\n"
    "naming its key, and nothing is written.\n";

const char kFromPoUsage[] =
    "usage: lingofix --from-po --vc|--g3 IN.po [--name=NAME] [-PATH=gamefolder] [OUT.skr] [--glyphs=FILE]\n"
    "\n"
    "Writes the SKR list of every translated entry of IN.po (msgstr not empty, not\n"
    "fuzzy) for the GXT file NAME (default: the file of the PO's Language, spanish for\n"
    "es, else american), in the game's glyph codes, sorted as a run sorts it; to\n"
    "standard output without OUT. With -PATH= only the entries whose text differs from\n"
    "the game's text/NAME.gxt. Errors are reported at IN.po:LINE (a character without a\n"
    "glyph, a number placeholder ~1~ of the source missing, an entry that is not PO);\n"
    "nothing is written then.\n";

namespace {

// The temporary string behind c_str() lives until the return expression ends: long enough for the
// call, but the pointer must not be kept beyond it.
int UsageError(const std::string& text, const char* mode) {
  return ReportUsageError(text, (std::string("lingofix ") + mode).c_str());
}

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// Returns the failure status itself, so callers can write "return Refuse(...)". The text goes
// through %s, so a % in a path is printed as it stands.
int Refuse(const std::string& text) {
  std::fprintf(stderr, "lingofix: %s\n", text.c_str());
  return 1;
}

// Case counts here; callers lower the text first when it should not. The size test has to come
// first: for a text shorter than the ending the subtraction would wrap round to a huge position.
bool EndsWith(const std::string& text, const char* end) {
  const std::string tail(end);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// fwrite may only fill the stdio buffer, so a full disk can first show at the flush; both results
// are needed to know the bytes went out. Empty output succeeds, as 0 bytes of 0 were written.
bool WriteToStandardOutput(const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// Gathers what is put, for standard output once it is whole.
class StringSink : public ByteSink {
 public:
  void Put(const char* data, size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

// Lets one export go either to a StringSink or through WriteReplacing. It keeps references to the
// stores, glyph table and header, so those must outlive it; the problems and the entry count stay
// in it for the caller to report afterwards.
struct PoMaker : BytesMaker {
  const TableStore& source;
  const TableStore* translation;
  bool is_vc;
  const GlyphTable& glyphs;
  const PoHeader& header;
  std::vector<std::string> errors;
  // Negative after a Make that failed.
  int64_t entries = 0;
  SideWork* side;
  PoMaker(const TableStore& s, const TableStore* t, bool vc, const GlyphTable& g, const PoHeader& h, SideWork* w)
      : source(s), translation(t), is_vc(vc), glyphs(g), header(h), side(w) {}
  bool Make(ByteSink& sink, std::string& error) override {
    entries = WritePo(source, translation, is_vc, glyphs, header, sink, errors, side);
    // Set on success too, so `error` means something only when Make returns false. The texts
    // concerned are named in `errors`.
    error = "a text has a unit without a glyph";
    return entries >= 0;
  }
};

std::string StemOf(const std::string& path) { return ListFileName(path); }

}  // namespace

std::string TranslationMode(const std::vector<std::string>& arguments) {
  for (const char* mode : {"--check-translation", "--to-po", "--from-po"}) {
    // The mode counts only in first place: "IN.po --from-po" gives "". The emptiness test guards
    // arguments[0].
    if (!arguments.empty() && arguments[0] == mode) return mode;
  }
  return std::string();
}

int CheckTranslationFromCommandLine(Context& context, const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  std::string game_path;
  bool quiet = false, game = false;
  for (const std::string& argument : arguments) {
    // Arguments are taken in order, so "--help --bogus" prints the help and returns 0, while
    // "--bogus --help" ends as a usage error.
    if (IsHelp(argument)) {
      std::fputs(kCheckTranslationUsage, stdout);
      return 0;
    }
    if (argument == "--quiet") {
      quiet = true;
    } else if (HasOptionPrefix(argument, "-PATH=")) {
      // "-PATH=" is 6 characters long; with nothing behind it the current folder is meant. When it
      // is given twice, the last one holds.
      game_path = argument.size() > 6 ? argument.substr(6) : ".";
      game = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      // A lone "-" is no option, because of the size test, and is kept as a file name.
      return UsageError("unknown option " + argument, "--check-translation");
    } else {
      files.push_back(argument);
    }
  }
  if (game) {
    if (files.size() != 1) return UsageError("-PATH= takes one LANGUAGE, the name of text/LANGUAGE.gxt", "--check-translation");
    std::string language = files[0];
    // Only the lowered copy is tested, so the name keeps its own capitals: "German.GXT", 10
    // characters, is cut to the 6 of "German".
    if (EndsWith(AsciiLowerCase(language), ".gxt")) language.resize(language.size() - 4);
    return CheckTranslationInGame(context, game_path, language, quiet);
  }
  if (files.size() != 2) return UsageError("--check-translation takes SOURCE.gxt and TRANSLATION.gxt", "--check-translation");
  return CheckTranslation(context, files[0], files[1], quiet);
}

int ToPoFromCommandLine(Context& context, const std::vector<std::string>& arguments, const GlyphPrinter* glyphs) {
  std::vector<std::string> files;
  std::string language, output;
  for (const std::string& argument : arguments) {
    if (IsHelp(argument)) {
      std::fputs(kToPoUsage, stdout);
      return 0;
    }
    // compare looks at no more characters than the argument has, so a shorter one simply differs.
    // An empty "--language=" leaves `language` empty and counts as not given.
    if (argument.compare(0, 11, "--language=") == 0) {
      language = argument.substr(11);
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + argument, "--to-po");
    } else if (EndsWith(AsciiLowerCase(argument), ".po") || EndsWith(AsciiLowerCase(argument), ".pot")) {
      // The output is known by its ending, not its place: "a.gxt out.po b.gxt" gives out.po as
      // output and a.gxt, b.gxt as source and translation, in that order.
      if (!output.empty()) return UsageError("--to-po writes one PO file", "--to-po");
      output = argument;
    } else {
      files.push_back(argument);
    }
  }
  if (files.empty() || files.size() > 2) {
    return UsageError("--to-po takes SOURCE.gxt, if you like TRANSLATION.gxt, and OUT.po", "--to-po");
  }
  const std::string& source_path = files[0];
  const std::string translation_path = files.size() == 2 ? files[1] : std::string();
  FileSystem& fs = context.fs();
  // Names ending in .po or .pot never get into `files`, so a match here means two names for one
  // file. It is refused before anything is read, since writing would replace a file the texts come
  // from.
  if (!output.empty() && IsOneOf(fs, output, {&source_path, &translation_path})) {
    return Refuse(output + " is one of the GXT files read; the PO file goes elsewhere");
  }
  TableStore source, translation;
  bool source_vc = false, translation_vc = false;
  std::string error;
  SideWork* side = context.services.side_work;
  // The translation is read only once the source has been, so `error` belongs to the first file
  // that failed.
  if (!ReadGxtFile(fs, source_path, source, source_vc, error, side) ||
      (!translation_path.empty() && !ReadGxtFile(fs, translation_path, translation, translation_vc, error, side))) {
    return Refuse(error);
  }
  // One glyph table, chosen by the source's layout, serves both files below; texts of the other
  // game would be turned into wrong characters.
  if (!translation_path.empty() && source_vc != translation_vc) {
    return Refuse(Joined({translation_path, " has the layout of ", LayoutName(translation_vc), ", ", source_path,
                          " that of ", LayoutName(source_vc), "; a translation is a file of the same game"}));
  }
  PoHeader header;
  const std::string source_name = StemOf(source_path);
  header.project = Joined({source_vc ? "gta vice city " : "gta 3 ", source_name, ".gxt"});
  // A name for which LanguageOfFile gives nothing falls through to en_US, just as a missing
  // translation does.
  header.language = !language.empty()                 ? language
                    : !translation_path.empty() && !LanguageOfFile(StemOf(translation_path)).empty()
                        ? LanguageOfFile(StemOf(translation_path))
                        : "en_US";
  // One stamp serves both calls, so the source's date must be used before the translation's
  // overwrites it. The dates come from the files, not the clock: exporting unchanged files again
  // gives the same ones. A file without a stamp counts as time 0.
  FileStamp stamp;
  header.created = PoDate(fs.StampOf(source_path, stamp) ? stamp.written : 0);
  header.revised = translation_path.empty() ? header.created
                                            : PoDate(fs.StampOf(translation_path, stamp) ? stamp.written : 0);
  header.generator = "lingofix " LFX_VERSION;
  header.comment = translation_path.empty()
                       ? Joined({"The texts of ", source_name, ".gxt (", source_vc ? "gta vice city" : "gta 3", "), to translate."})
                       : Joined({"The texts of ", source_name, ".gxt (", source_vc ? "gta vice city" : "gta 3",
                                 ") and their translation in ", StemOf(translation_path), ".gxt."});
  // `table` may refer into this printer, so it has to live as long as the maker does.
  const GlyphPrinter european;
  const GlyphTable& table = (glyphs ? glyphs : &european)->For(source_vc);
  PoMaker maker(source, translation_path.empty() ? nullptr : &translation, source_vc, table, header, side);
  bool written;
  if (output.empty()) {
    StringSink gathered;
    // The export is gathered whole first, so a text that fails leaves nothing half written on
    // standard output. The comma expression sets the reason and yields false when only the final
    // write fails.
    written = maker.Make(gathered, error) && (WriteToStandardOutput(gathered.bytes) ||
                                              (error = "standard output is closed or full", false));
  } else {
    written = WriteReplacing(fs, output, maker, error);
  }
  for (const std::string& problem : maker.errors) std::fprintf(stderr, "%s: error: %s\n", source_path.c_str(), problem.c_str());
  if (!written) {
    // With problems listed above, the general reason would only repeat them; it is told when there
    // are none, as when the disk is full.
    if (maker.errors.empty()) {
      std::fprintf(stderr, "lingofix: the PO file could not be written%s%s: %s\n", output.empty() ? "" : " to ",
                   output.c_str(), error.c_str());
    }
    std::fprintf(stderr, "lingofix: no PO file was written.\n");
    return 1;
  }
  if (!output.empty()) {
    std::fprintf(stderr, "lingofix: wrote %s entries to %s.\n", WithThousands(maker.entries).c_str(), output.c_str());
  }
  return 0;
}

int FromPoFromCommandLine(Context& context, const std::vector<std::string>& arguments, const GlyphPrinter* glyphs) {
  std::vector<std::string> files;
  std::string name, game_path;
  int games = 0;
  bool is_vc = false, game = false;
  for (const std::string& argument : arguments) {
    if (IsHelp(argument)) {
      std::fputs(kFromPoUsage, stdout);
      return 0;
    }
    if (argument == "--vc" || argument == "--g3") {
      is_vc = argument == "--vc";
      // Counted rather than flagged, so that giving both games, or one twice, is refused along
      // with giving none.
      ++games;
    } else if (argument.compare(0, 7, "--name=") == 0) {
      name = argument.substr(7);
    } else if (HasOptionPrefix(argument, "-PATH=")) {
      game_path = argument.size() > 6 ? argument.substr(6) : ".";
      game = true;
    } else if (argument.size() > 1 && argument[0] == '-') {
      return UsageError("unknown option " + argument, "--from-po");
    } else {
      // Here the place decides, not the ending: the first name is read, the second written.
      files.push_back(argument);
    }
  }
  if (games != 1) return UsageError("--from-po takes --vc or --g3, the game the list is for", "--from-po");
  if (files.empty() || files.size() > 2) return UsageError("--from-po takes IN.po and, if you like, OUT.skr", "--from-po");
  // A run ends the file's name at its first "."; "PATH=x" would make a line an option line.
  // (The names of the releases' files, which the PO's Language gives, are plain.)
  if (!name.empty() && (!IsPlainFileName(name) || name.find_first_of(".=") != std::string::npos)) {
    return UsageError("\"" + name + "\" cannot name a GXT file in a list line", "--from-po");
  }
  const std::string& in = files[0];
  const std::string output = files.size() == 2 ? files[1] : std::string();
  FileSystem& fs = context.fs();
  if (!output.empty() && IsOneOf(fs, output, {&in})) return Refuse(output + " is the PO file read; the list goes elsewhere");
  SharedBytes po;
  std::string error;
  if (!fs.ReadSharedUpTo(in, kMaxFileBytes, po, error)) return Refuse(in + ": the PO file cannot be read: " + error);
  // Has to wait for the PO file's bytes, and has to come before the name is used for the game's
  // file and for the list's lines.
  if (name.empty()) name = FileOfLanguage(PoLanguage(*po));
  TableStore store;
  if (game) {
    // The folder must end in a backslash before it is set and joined with the name: "game" becomes
    // "game\", and "game\" stays as it is.
    if (game_path.empty() || game_path.back() != '\\') game_path += '\\';
    fs.SetGameFolder(game_path);
    bool file_vc = false;
    const std::string path = GxtPath(game_path, name);
    if (!ReadGxtFile(fs, path, store, file_vc, error, context.services.side_work)) return Refuse(error);
    // The comparison is between texts in glyph codes, which mean something only within one game.
    if (file_vc != is_vc) {
      return Refuse(Joined({path, " has the layout of ", LayoutName(file_vc), "; the list is for ", LayoutName(is_vc)}));
    }
  }
  const GlyphPrinter european;
  PoImport result;
  // A null store means there is nothing to compare with, so no entry is left out as unchanged.
  ImportPo(po, in, name, is_vc, (glyphs ? glyphs : &european)->For(is_vc), game ? &store : nullptr, result,
           context.services.side_work);
  // All problems are printed before giving up, so a translator can mend them in one go. A single
  // one stops the whole list, even if other entries were good.
  for (const std::string& problem : result.errors) std::fprintf(stderr, "%s\n", problem.c_str());
  if (!result.errors.empty()) return Refuse("no list was written.");
  ImportedList list(result, is_vc, context.services.side_work);
  StringSink gathered;
  const bool written = output.empty() ? list.Make(gathered, error) && WriteToStandardOutput(gathered.bytes)
                                      : WriteReplacing(fs, output, list, error);
  if (!written) {
    return Refuse(output.empty() ? std::string("the list could not be written: standard output is closed or full")
                                 : "the list could not be written to " + output + ": " + error);
  }
  // The summary goes to stderr also when the list went to standard output. With 5 lines, 2 fuzzy,
  // 3 untranslated and a game folder with 4 equal texts it ends "left out: 2 fuzzy, 3
  // untranslated, 4 as the game has them." The temporary strings last until the call returns.
  std::fprintf(stderr, "lingofix: %s entries for %s.gxt%s; left out: %s fuzzy, %s untranslated%s.\n",
               WithThousands(static_cast<int64_t>(result.lines.size())).c_str(), name.c_str(),
               output.empty() ? "" : (" to " + output).c_str(), WithThousands(result.fuzzy).c_str(),
               WithThousands(result.untranslated).c_str(),
               game ? (", " + WithThousands(result.unchanged) + " as the game has them").c_str() : "");
  return 0;
}

}  // namespace lfx
