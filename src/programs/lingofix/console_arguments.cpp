/*
 * Turns the console program's arguments into one ConsoleArguments: the action to take, or a usage
 * error with its text. ReadConsoleArguments goes through the words once, collecting flags, game
 * options and bare names, and only then judges whether they fit together, so the order of the
 * flags seldom matters. The helpers before it word the refusals, guessing what a wrong argument
 * was meant to be. Nothing is printed while reading; ReportUsageError prints a problem and gives
 * the exit code for it.
 */
#include "programs/lingofix/console_arguments.h"

#include <cstdio>

#include "lfx_version.h"
#include "platform/posix/console_ui.h"
#include "app/command_line.h"

namespace lfx {

// The pieces join into one literal at compile time, so LFX_VERSION has to be a string literal
// itself.
const char kConsoleUsage[] =
    "gta Lingofix " LFX_VERSION ": writes text changes from gta Skrivo SKR files into the GXT\n"
    "language files of gta 3 and gta vice city, with a backup of each file it changes.\n"
    "\n"
    "usage: lingofix -FILE=list.skr [-PATH=gamefolder] [-QUIET=1] [-ASK=1]\n"
    "\n"
    "  -FILE=   the SKR file to apply (a \"*\" in the name stands for a blank)\n"
    "  -PATH=   the game folder (default: the current folder)\n"
    "  -QUIET=1 the games' quiet mode: no welcome lines (no window in the Windows\n"
    "           program), but the closing message still shows\n"
    "  -ASK=1   ask for the game folder first (on a terminal)\n"
    "  --dry-run  load and patch in memory, print what would change, write nothing\n"
    "  --utf8     with --dry-run or --check: texts in UTF-8 through the game's glyph table\n"
    "  --glyphs=FILE  the same through the table in FILE, for a release with a font of its own\n"
    "\n"
    "       lingofix --check LIST.skr [-PATH=gamefolder] [--quiet]\n"
    "  reads the list as a run would and prints LIST:LINE: error|warning: text, then a\n"
    "  summary; with -PATH= also checks it against the game's files. Exit 0 without\n"
    "  errors, 1 with errors, 2 when the list cannot be read. --quiet: errors only.\n"
    "\n"
    "       lingofix --restore [-PATH=gamefolder] [--original] [--dry-run] [NAME...]\n"
    "  copies the backups in text/gta Lingofix Backup/ back over the GXT files (all, or\n"
    "  the named ones, such as american): each file as it was before the last run that\n"
    "  changed it, or with --original as it was before the first one. The backups stay.\n"
    "  --dry-run: says what would come back, and writes nothing.\n"
    "\n"
    "       lingofix --diff ORIGINAL.gxt EDITED.gxt [--name=NAME] [OUTPUT.skr]\n"
    "       lingofix --diff -PATH=gamefolder [NAME...]\n"
    "  the list that makes ORIGINAL into EDITED, or what was changed in the game's files\n"
    "  since the backup kept their originals (lingofix --diff --help).\n"
    "\n"
    "       lingofix --from-utf8 --vc|--g3 IN.txt [OUT.skr] [--glyphs=FILE]\n"
    "  writes a list written in UTF-8 as an SKR list in the games' glyph codes (--help there).\n"
    "\n"
    "       lingofix --version\n"
    "\n"
    "Messages with an error or warning meaning go to standard error, the progress log\n"
    "and the closing message to standard output. Exit 0 after a completed run, 1 after\n"
    "a refusal or a failed run, 2 after a usage error.\n"
    "\n"
    "A copy of this program with an SKR list behind it patches by itself:\n"
    "lingofix --build-standalone LIST.skr builds one of the Windows program, and with\n"
    "--base=lingofix one of this program (--help there).\n"
    "The Windows program, lingofix.exe, has the main window for choosing lists\n"
    "and building standalone patchers.\n";

namespace {

// Each prefix ends in '=', which the hint for a forgotten value in UnknownOption counts on.
const char* const kGameOptions[] = {"-FILE=", "-PATH=", "-ASK=", "-QUIET="};
// Serves only the hint for a word without its dashes. ReadConsoleArguments compares against
// literals of its own, so an option added here is not accepted until it is added there too.
const char* const kOwnOptions[] = {"--help", "--version", "--check", "--restore", "--dry-run", "--quiet",
                                   "--original", "--build-standalone"};

// The result is built afresh, so nothing read before the mistake reaches the caller.
ConsoleArguments UsageError(const std::string& problem) {
  ConsoleArguments refused;
  refused.action = ConsoleAction::kUsageError;
  refused.problem = problem;
  return refused;
}

bool IsGameOption(const std::string& argument) {
  for (const char* option : kGameOptions) {
    if (HasOptionPrefix(argument, option)) return true;
  }
  return false;
}

// What an argument that is none of the options was probably meant to be.
std::string UnknownOption(const std::string& argument) {
  const std::string shown = TerminalText(argument, false);
  std::string problem = "unknown option " + shown;
  // With one dash dropped, "--FILE=a.skr" becomes "-FILE=a.skr", which is a game option, and that
  // spelling is offered.
  if (argument.compare(0, 2, "--") == 0 && IsGameOption(argument.substr(1))) {
    return problem + "; the game's options take one dash: " + TerminalText(argument.substr(1), false);
  }
  for (const char* option : kGameOptions) {
    // Finds an option given without its '=': "-FILE" with '=' added has 6 characters, the length
    // of "-FILE=", so the two are the same word.
    if (HasOptionPrefix(argument + "=", option) && argument.size() + 1 == std::char_traits<char>::length(option)) {
      return problem + "; it takes its value behind '=': " + option + "...";
    }
  }
  if (argument == "-V" || argument == "-v") return problem + "; the version is --version";
  return problem;
}

// A bare word: a list meant for -FILE=, or one of the console program's options without
// its dashes.
std::string UnexpectedArgument(const std::string& argument) {
  const std::string shown = TerminalText(argument, false);
  for (const char* option : kOwnOptions) {
    // "check" becomes "--check" here and is answered with that option; a word such as "list.skr"
    // matches none and gets the -FILE= hint below.
    if ("--" + argument == option) return "unexpected argument " + shown + "; use " + option;
  }
  return "unexpected argument " + shown + "; a list is named with -FILE=: use -FILE=" + shown;
}

}  // namespace

// Returns 2, the exit code the usage text promises for a usage error, so a caller can return the
// result directly.
int ReportUsageError(const std::string& problem, const char* help_command) {
  std::fprintf(stderr, "lingofix: %s\nTry '%s --help'.\n", problem.c_str(), help_command);
  return 2;
}

// `carries_list` matters only to a dry run, which may then go without -FILE=. The checks behind
// the loop run from conflicts between flags to what each action needs, and the first that fails is
// the one reported.
ConsoleArguments ReadConsoleArguments(const std::vector<std::string>& arguments, bool carries_list) {
  ConsoleArguments read;
  // Decided before the loop, so that everything behind it, even --help, is handed on unread in
  // `rest`.
  if (!arguments.empty() && arguments[0] == "--build-standalone") {
    read.action = ConsoleAction::kBuildStandalone;
    read.rest.assign(arguments.begin() + 1, arguments.end());
    return read;
  }
  // `has_file` records that -FILE= was given at all, even with nothing behind the '='.
  bool check = false, restore = false, has_file = false;
  for (const std::string& argument : arguments) {
    // Help and version return at once, so conflicting flags beside them are not refused. An
    // unknown option standing before them still is, because the words are taken in order.
    if (argument == "--help" || argument == "-h") {
      read.action = ConsoleAction::kHelp;
      return read;
    }
    if (argument == "--version") {
      read.action = ConsoleAction::kVersion;
      return read;
    }
    if (argument == "--dry-run") {
      read.dry_run = true;
    } else if (argument == "--check") {
      check = true;
    } else if (argument == "--restore") {
      restore = true;
    } else if (argument == "--quiet") {
      read.quiet = true;
    } else if (argument == "--original") {
      read.original = true;
    } else if (argument == "--build-standalone") {
      // Reached only from the second word on, since the first was dealt with above.
      return UsageError("--build-standalone comes first: lingofix --build-standalone LIST.skr [options]");
    } else if (IsGameOption(argument)) {
      // Kept as typed and in order, for ParseCommandLine to read.
      read.game_arguments.push_back(argument);
      if (HasOptionPrefix(argument, "-FILE=")) has_file = true;
      // The prefix has 6 characters, so "-PATH=games" gives "games". With several, the last one
      // sets `game_path`, while `game_arguments` keeps them all.
      if (HasOptionPrefix(argument, "-PATH=")) {
        // Empty, it is the current folder, as a run takes it.
        read.game_path = argument.size() > 6 ? argument.substr(6) : ".";
        read.path_given = true;
      }
    } else if (argument.compare(0, 1, "-") == 0) {
      // A mistyped option must not run a real patch.
      return UsageError(UnknownOption(argument));
    } else {
      // Whether names are allowed depends on the action, which may come later in the line:
      // --restore takes any number, --check one, a run none. An empty argument lands here too,
      // having no dash.
      read.names.push_back(argument);
    }
  }
  // The flags add up as 0 or 1, and a dry run counts only without --restore. So --restore
  // --dry-run makes 1 and passes, while --check --dry-run makes 2 and is refused.
  if (check + restore + (read.dry_run && !restore) > 1) {
    return UsageError("--check, --restore and --dry-run go alone (--restore takes --dry-run)");
  }
  if (read.original && !restore) return UsageError("--original goes with --restore");
  if (read.quiet && !check) {
    return UsageError("--quiet goes with --check; a run is made quiet with -QUIET=1");
  }
  if (check) {
    read.action = ConsoleAction::kCheck;
    // The list comes from -FILE= or from one bare name, not from both. A -FILE= value goes through
    // ParseCommandLine, while a bare name is taken as it stands. With both given, or with two
    // names, the last branch refuses.
    if (read.names.empty() && has_file) read.list = ParseCommandLine(read.game_arguments).file_name;
    else if (read.names.size() == 1 && !has_file) read.list = read.names[0];
    else if (read.names.empty()) return UsageError("--check needs a list: lingofix --check LIST.skr");
    else return UsageError("--check takes one list");
    return read;
  }
  if (restore) {
    read.action = ConsoleAction::kRestore;
    return read;
  }
  // What remains is a run, which takes no bare words; the first one is named in the refusal.
  if (!read.names.empty()) return UsageError(UnexpectedArgument(read.names[0]));
  if (read.dry_run && !has_file && !carries_list) {
    return UsageError("--dry-run needs a list: lingofix -FILE=LIST.skr --dry-run");
  }
  // `action` keeps its initial value here. A call without arguments also ends here and is not
  // refused.
  return read;
}

}  // namespace lfx
