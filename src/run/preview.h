// What a save would change, printed instead of saving: the preview of a dry run.
#pragma once
#include <string>

#include "run/app_state.h"

namespace lfx {

// Prints the entries of the store that differ from the file `name` as it is on disk, and
// counts them into state.Preview. False, after the message, where the save would be refused.
bool PreviewSave(Context& context, const std::string& name);

// "2 files, 3 tables, 4 keys to change, 5 keys to add"
std::string PreviewSummary(const AppState& state);

}  // namespace lfx
