// The console program's command line: its own options (--check, --restore, --dry-run ...)
// around the arguments that start-up reads as the Windows program does.
#pragma once
#include <string>
#include <vector>

namespace lfx {

enum class ConsoleAction { kHelp, kVersion, kBuildStandalone, kRestore, kCheck, kRun, kUsageError };

struct ConsoleArguments {
  ConsoleAction action = ConsoleAction::kRun;
  // kUsageError: what is wrong, in one line.
  std::string problem;
  // kRun: every argument that is not the console program's own, for start-up.
  std::vector<std::string> game_arguments;
  // The arguments that are no options: the files of --restore.
  std::vector<std::string> names;
  // kCheck: the list.
  std::string list;
  // kBuildStandalone: everything behind --build-standalone.
  std::vector<std::string> rest;
  std::string game_path = ".";
  bool path_given = false;
  bool dry_run = false;
  bool quiet = false;  // --check prints only the errors
  bool original = false;  // --restore brings back the first original, not the last backup
};

// carries_list: this program is a standalone patcher, whose own list a run (or a dry run)
// takes without -FILE=.
ConsoleArguments ReadConsoleArguments(const std::vector<std::string>& arguments, bool carries_list);

// A usage error as the console program reports it: the problem and where help is, on
// standard error. help_command: the command whose --help tells more. Returns the exit
// status, 2.
int ReportUsageError(const std::string& problem, const char* help_command = "lingofix");

extern const char kConsoleUsage[];

}  // namespace lfx
