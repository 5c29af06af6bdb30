// A list must be a regular file: reading a pipe or a device would wait for a writer or read
// without end.
#pragma once
#include <string>
#include <vector>

namespace lfx {

// The list the console arguments name (-FILE=, --check LIST, --build-standalone LIST), if
// one exists and is not a regular file: then prints why and returns true.
bool RefuseListThatIsNoFile(const std::vector<std::string>& arguments);

}  // namespace lfx
