/*
 * Turns the command line into a ConsoleArguments naming one action and what it needs. The loop
 * gathers flags and plain arguments; combinations are judged after it, so the order of the options
 * --check, --restore, --dry-run and --quiet does not matter. Nothing is run or printed here: a
 * refusal travels back as kUsageError with its text.
 */
#include "console_arguments.h"

#include "platform/console_ui.h"
#include "startup/command_line.h"

namespace lfx {

const char kConsoleUsage[] =
    "gta Lingofix 0.3.95: writes text changes from gta Skrivo SKR files into the GXT\n"
    "language files of gta 3 and gta vice city, with a backup of each file it changes.\n"
    "\n"
    "usage: lingofix -FILE=list.skr [-PATH=gamefolder] [-QUIET=1] [-ASK=1]\n"
    "\n"
    "  -FILE=   the SKR file to apply (a \"*\" in the name stands for a blank)\n"
    "  -PATH=   the game folder (default: the current folder)\n"
    "  -QUIET=1 no closing message\n"
    "  -ASK=1   ask for the game folder first\n"
    "  --dry-run  load and patch in memory, print what would change, write nothing\n"
    "\n"
    "       lingofix --check LIST.skr [-PATH=gamefolder] [--quiet]\n"
    "  reads the list as a run would and prints LIST:LINE: error|warning: text, then a\n"
    "  summary; with -PATH= also checks it against the game's files. Exit 0 without\n"
    "  errors, 1 with errors, 2 when the list cannot be read. --quiet: errors only.\n"
    "\n"
    "       lingofix --restore [-PATH=gamefolder] [NAME...]\n"
    "  copies the backups in text/gta Lingofix Backup/ back over the GXT files (all, or\n"
    "  the named ones); the backups stay.\n"
    "\n"
    "A copy of this program with an SKR list appended patches by itself.\n"
    "lingofix --build-standalone LIST.skr builds one of the Windows program (--help there).\n"
    "The Windows program, lingofix.exe, has the main window for choosing lists\n"
    "and building standalone patchers.\n";

namespace {

// Starts from a fresh object, so nothing read before the mistake goes along with the refusal.
ConsoleArguments UsageError(const std::string& problem) {
  ConsoleArguments refused;
  refused.action = ConsoleAction::kUsageError;
  refused.problem = problem;
  return refused;
}

}  // namespace

ConsoleArguments ReadConsoleArguments(const std::vector<std::string>& arguments) {
  ConsoleArguments read;
  // Counts in first place alone; further on it is refused as an unknown option. Taken before the
  // loop so that a --help behind it stays in `rest`.
  if (!arguments.empty() && arguments[0] == "--build-standalone") {
    read.action = ConsoleAction::kBuildStandalone;
    read.rest.assign(arguments.begin() + 1, arguments.end());
    return read;
  }
  bool check = false, restore = false;
  for (const std::string& argument : arguments) {
    // Whichever comes first decides: help ends the reading before later mistakes are seen, but an
    // unknown option ahead of it is refused.
    if (argument == "--help" || argument == "-h") {
      read.action = ConsoleAction::kHelp;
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
    } else if (argument.compare(0, 2, "--") == 0) {
      // A mistyped option must not run a real patch.
      return UsageError("unknown option " + TerminalText(argument, false));
    } else {
      // Arguments with a single dash, such as -FILE=, are kept here but are not names.
      read.game_arguments.push_back(argument);
      if (argument.compare(0, 1, "-") != 0) read.names.push_back(argument);
      if (HasOptionPrefix(argument, "-PATH=")) {
        // Cuts the 6 characters of "-PATH=". The last of several wins, and path_given tells an
        // empty path from none.
        read.game_path = argument.substr(6);
        read.path_given = true;
      }
    }
  }
  // The flags add up as 0 or 1, so any two of them make 2 and are refused.
  if (check + restore + read.dry_run > 1 || (read.quiet && !check)) {
    return UsageError("--check, --restore and --dry-run go alone; --quiet goes with --check");
  }
  if (restore) read.action = ConsoleAction::kRestore;
  if (check) {
    if (read.names.size() != 1) return UsageError("--check takes one list");
    read.action = ConsoleAction::kCheck;
  }
  return read;
}

}  // namespace lfx
