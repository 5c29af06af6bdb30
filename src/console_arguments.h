// The console program's command line: its own options (--check, --restore, --dry-run ...)
// around the arguments that start-up reads as the Windows program does.
#pragma once
#include <string>
#include <vector>

namespace lfx {

enum class ConsoleAction { kHelp, kBuildStandalone, kRestore, kCheck, kRun, kUsageError };

struct ConsoleArguments {
  ConsoleAction action = ConsoleAction::kRun;
  // kUsageError: what is wrong, in one line.
  std::string problem;
  // kRun: every argument that is not the console program's own, for start-up.
  std::vector<std::string> game_arguments;
  // The arguments that are no options: the list of --check, the files of --restore.
  std::vector<std::string> names;
  // kBuildStandalone: everything behind --build-standalone.
  std::vector<std::string> rest;
  std::string game_path = ".";
  bool path_given = false;
  bool dry_run = false;
  bool quiet = false;  // --check prints only the errors
};

ConsoleArguments ReadConsoleArguments(const std::vector<std::string>& arguments);

extern const char kConsoleUsage[];

}  // namespace lfx
