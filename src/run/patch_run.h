// Applies a prepared list to the GXT files of the game folder.
#pragma once
#include "run/app_state.h"

namespace lfx {

enum class RunEnd { kCompleted, kCancelled, kFailed };

// Works on state.Prepared; every outcome has been shown to the user when it returns.
RunEnd RunPatch(Context& context);

// The "Patch now!" action: prepares a copy of the loaded list and runs it.
RunEnd cmdPatchClick(Context& context);

std::string SuccessText(const Services& services);

// The folder question, asked until the chosen folder holds a game; sets state.GamePath.
// False when the user cancelled.
bool AskForGameFolder(Context& context);

}  // namespace lfx
