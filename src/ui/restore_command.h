// The main window's undo: the system-menu commands "Restore last backup..." and
// "Restore original text...".
#pragma once
#include <string>
#include <vector>

#include "app_state.h"

namespace lfx {

// The backups a patch run takes before it changes a file, and the copies of the game's own
// text kept from before the first patch.
enum class RestoreKind { kLastBackup, kOriginal };

// The folder that holds the copies of `kind` in the game folder `game_path` (ending in "\").
std::string RestoreSource(const std::string& game_path, RestoreKind kind);

// The folder question, a question naming the files and what they go back to, the restore
// (the console program's: safe save, lock, refusals) and a closing box. A cancelled folder
// question or a No changes nothing and shows nothing more. True when the files came back.
bool RestoreFromMenu(Context& context, RestoreKind kind);

}  // namespace lfx
