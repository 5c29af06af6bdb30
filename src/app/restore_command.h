// The main window's undo: the system-menu commands "Restore last backup..." and
// "Restore original text...".
#pragma once
#include <string>
#include <vector>

#include "run/app_state.h"
#include "run/restore.h"

namespace lfx {

// The folder question, a question naming the files and what they go back to, the restore
// (the console program's: safe save, lock, refusals) and a closing box. A cancelled folder
// question or a No changes nothing and shows nothing more. True when the files came back.
bool RestoreFromMenu(Context& context, BackupKind kind);

}  // namespace lfx
