// What the console program says beyond the boxes where a terminal user needs more than the
// Windows program's words: why a list was refused, why the folder question cannot be asked.
#pragma once
#include <string>

#include "run/app_state.h"

namespace lfx {

// After start-up's "Invalid checksum!" for the list: one line with the cause and, for a
// list file (list_file not empty), the check that tells more.
void ExplainInvalidList(const AppState& state, const std::string& list_file);

// The folder question (ASK=1) needs a terminal to be answered on: false, after saying so,
// when standard input is none.
bool CanAskForGameFolder(const AppState& state);

}  // namespace lfx
