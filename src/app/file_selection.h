// The main window's file selection: loading the chosen SKR file and what the label shows.
#pragma once
#include <cstdint>
#include <string>

#include "run/app_state.h"

namespace lfx {


// The version line of the label, for example "\rVersion: 0.95" or
// "\rVersion: 0.960 (unsupported)"; decimal_separator is the user's locale's.
std::string VersionLabel(int32_t version, char decimal_separator);


struct FileSelectionView {
  std::string path;  // txtSKR
  std::string info;  // lblInfo, "\r" between its lines
  bool buttons_enabled = false;
};

// cmdSelectClick once the open dialog has given `full_path`. Each step runs only after the one
// before it succeeded. A refused file goes to the default error box and leaves no list
// loaded: the label empty, the buttons disabled, the path showing what was refused.
void SelectFile(Context& context, const std::string& full_path, char decimal_separator, FileSelectionView& view);

}  // namespace lfx
