#include "startup/version_line.h"

#include "startup/command_line.h"

namespace lfx {

std::string VersionLineProblem(const std::string& line) {
  if (IsAcceptedVersionLine(line)) return std::string();
  // Editors on Linux and Windows add the mark when they save as UTF-8.
  if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    return "the list begins with a UTF-8 byte order mark (bytes EF BB BF), which is no part of the version line: lists "
           "are 8-bit text, so save it without the mark";
  }
  return "the version line \"" + line + "\" is not one a patcher accepts (three characters, the first 9)";
}

}  // namespace lfx
