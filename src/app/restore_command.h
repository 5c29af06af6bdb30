// The main window's undo: the system-menu commands "Restore last backup..." and
// "Restore original text...".
#pragma once
#include <string>
#include <vector>

#include "run/app_state.h"
#include "run/restore.h"

namespace lfx {

// The folder question; the files checked (a refusal ends it there); a question naming each
// file, the run it undoes (for the last backup: the last run that changed any file) and how
// many entries change back; the restore (the console program's: safe save, lock, the files
// replaced kept as the last backup) and a closing box. A cancelled folder question or a No
// changes nothing and shows nothing more. True when the files came back.
bool RestoreFromMenu(Context& context, BackupKind kind);

}  // namespace lfx
