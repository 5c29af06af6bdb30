// The list checker for mod authors: every problem of a list, one line each, in the form
// editors jump to (LIST:LINE: error|warning: text), with the lines counted as written.
#pragma once
#include <string>

#include "run/app_state.h"

namespace lfx {

// Reads the list as a run would and prints what the run would refuse (errors) and what it
// would do that its author may not mean (warnings), then a summary, on the log. With a
// game folder it also loads the list's files (without backup) and applies the lines in
// memory. Nothing is written. Returns 0 without errors, 1 with errors, 2 when the list
// cannot be read.
int CheckListReport(Context& context, const std::string& list_path, const std::string& game_path, bool quiet);

}  // namespace lfx
