// Why start-up refuses a list's line 0 ("Invalid checksum!"), in words for the terminal and
// the list check. A file of its own: the Windows program shows only the box.
#pragma once
#include <string>

namespace lfx {

// Empty for a line start-up accepts.
std::string VersionLineProblem(const std::string& line);

}  // namespace lfx
