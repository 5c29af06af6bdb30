// What the program does at start: the plain tool, a standalone patcher, or a run on a list
// named on the command line.
#pragma once
#include <string>
#include <vector>

#include "run/app_state.h"
#include "app/command_line.h"

namespace lfx {

struct StartupResult {
  Mode mode = Mode::kPlain;
  Face face = Face::kFileSelection;
  // The window opens and its timer starts the run (progress face, not quiet).
  bool run_in_window = false;
  // False after a refusal or a failed quiet run; the program then ends with an error status.
  bool ok = true;
  // The refusal was "Invalid checksum!" for the list: its version line, too few lines, or
  // ASK and QUIET both on.
  bool invalid_list = false;
};

// The decision of the main window's creation handler.
// `plain`: how long the plain program is; the Linux program names its own (a build with its
// debug information is longer than the plain size and carries no list).
StartupResult FormCreate(Context& context, const std::vector<std::string>& arguments, const std::string& exe_path,
                         PlainProgram plain = kThisPlainProgram);

}  // namespace lfx
