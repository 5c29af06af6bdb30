// Undoing the last patch: the backups copied back over the game's GXT files.
#pragma once
#include <string>
#include <vector>

#include "app_state.h"

namespace lfx {

// Restores the backups in the game folder state.GamePath (all of them, or those named
// without ".gxt") through the same safe save as a patch. Every backup must load first, or
// nothing changes. The backups stay, so a restore can be repeated. True when all were
// restored; every outcome has been shown.
bool RestoreBackups(Context& context, const std::vector<std::string>& names);

}  // namespace lfx
