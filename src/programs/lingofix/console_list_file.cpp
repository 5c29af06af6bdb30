/*
 * Uses stat, which follows links, so a link to a regular file passes; an empty or missing path
 * passes too and is left to the caller.
 */
#include "programs/lingofix/console_list_file.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/posix/console_ui.h"

namespace lfx {

bool RefuseListThatIsNoFile(const std::string& list) {
  struct stat info;
  if (list.empty() || ::stat(list.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return false;
  std::fprintf(stderr, "lingofix: %s is not a file (a pipe, a device or a folder); a list is read from a file\n",
               TerminalText(list, false).c_str());
  return true;
}

}  // namespace lfx
