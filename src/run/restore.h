// Undoing patches: the kept files copied back over the game's GXT files.
#pragma once
#include <string>
#include <vector>

#include "run/app_state.h"

namespace lfx {

enum class BackupKind {
  kLast,      // each file as it was before the last run that changed it
  kOriginal,  // each file as it was before the first run of this program that changed it
};

// The folder that keeps the files of `which` kind in the game folder `game_path` (ending in "\").
std::string KeptFolder(const std::string& game_path, BackupKind which);

// Restores the backups of `which` kind in the game folder state.GamePath: all of them, or
// those of `names` (bare file names in any case, with or without ".gxt"), through the same
// safe save as a patch. Every backup must load and be of the game's layout first, or
// nothing changes; the backups stay, so a restore can be repeated. A dry run says for each
// what it would bring back and writes nothing. True when all were (or would be) restored;
// every outcome has been shown.
bool RestoreBackups(Context& context, const std::vector<std::string>& names, BackupKind which, bool dry_run);

}  // namespace lfx
