// Turns a freshly loaded list into the sorted entry lines a run walks.
#pragma once
#include "run/app_state.h"

namespace lfx {

// Takes the game type and up to three option lines from `list`, sets IsVC, AskPath, Quiet
// and GamePath, and sorts what is left. Fails with the list's index error when a line it
// reads is missing, and as Shown after the option conflict, which also ends the program.
Status ApplyHeader(Context& context, PatchList& list);

}  // namespace lfx
