#include "programs/lingofix/console_full.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lfx {

const char kFullProgramName[] = "lingofix-full";

bool NeedsFullProgram(const std::vector<std::string>& arguments) {
  if (!arguments.empty() && (arguments[0] == "--diff" || arguments[0] == "--build-standalone")) return true;
  for (const std::string& argument : arguments) {
    if (argument == "--check" || argument == "--from-utf8" || argument == "--utf8" ||
        argument.compare(0, 9, "--glyphs=") == 0) {
      return true;
    }
  }
  return false;
}

int RunFullProgram(const std::string& own_path, char** argv) {
  // Only the program's own folder is looked in, never the search path: what runs must not
  // depend on the caller's environment.
  const std::string full = own_path.substr(0, own_path.rfind('/') + 1) + kFullProgramName;
  ::execv(full.c_str(), argv);
  std::fprintf(stderr, "lingofix: error: this mode is in %s, which could not be started (%s); it is built and installed beside lingofix\n",
               full.c_str(), std::strerror(errno));
  return 2;
}

}  // namespace lfx
