// A list must be a regular file: reading a pipe or a device would wait for a writer or read
// without end.
#pragma once
#include <string>

namespace lfx {

// When `list` names something that exists and is not a regular file, prints why and returns
// true; every mode that reads a list asks before it does.
bool RefuseListThatIsNoFile(const std::string& list);

}  // namespace lfx
