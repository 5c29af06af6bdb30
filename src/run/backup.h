// The last step of a save: the game's file kept as its backup, then replaced.
#pragma once
#include <string>

#include "run/app_state.h"

namespace lfx {

// Puts `temporary`, a complete new file on the disk, in the place of the game's file `name`.
// The file must still be the one state.LoadedStamp describes. At the first save of it in a
// run its bytes are kept as its backup before it is replaced, and at its first backup ever
// also as its original. False after the message when it was not replaced; `temporary` is
// gone then, and the backups are as they were.
bool ReplaceAfterBackup(Context& context, const std::string& name, const std::string& temporary);

}  // namespace lfx
