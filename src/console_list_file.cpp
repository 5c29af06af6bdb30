/*
 * Looks, before a list is opened, whether a path that the arguments name as a list exists as
 * something other than a regular file.
 */
#include "console_list_file.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/console_ui.h"
#include "startup/command_line.h"

namespace lfx {
namespace {

// A path that is empty or that stat cannot reach gives false, so a missing list is not refused
// here.
bool IsNoFile(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace

bool RefuseListThatIsNoFile(const std::vector<std::string>& arguments) {
  std::vector<std::string> lists;
  // Counts only as the first argument, while --check counts anywhere: names standing before it are
  // lists too.
  bool bare_names_are_lists = !arguments.empty() && arguments[0] == "--build-standalone";
  for (const std::string& argument : arguments) bare_names_are_lists = bare_names_are_lists || argument == "--check";
  for (const std::string& argument : arguments) {
    if (bare_names_are_lists && argument.compare(0, 1, "-") != 0) lists.push_back(argument);
  }
  CommandLine command_line = ParseCommandLine(arguments);
  if (command_line.has_file) lists.push_back(command_line.file_name);
  for (const std::string& list : lists) {
    if (!IsNoFile(list)) continue;
    std::fprintf(stderr, "lingofix: %s is not a file (a pipe, a device or a folder); a list is read from a file\n",
                 TerminalText(list, false).c_str());
    return true;
  }
  return false;
}

}  // namespace lfx
