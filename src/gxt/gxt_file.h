// Loading a GXT file of the game folder into the store (after a backup copy) and saving it.
#pragma once
#include <string>

#include "app_state.h"

namespace lfx {

std::string GxtPath(const std::string& game_path, const std::string& name);
std::string BackupFolder(const std::string& game_path);
std::string BackupPath(const std::string& game_path, const std::string& name);

// Every failure has been shown to the user when this returns false, except a key block
// without entries, which the caller reports.
bool LoadGXT(Context& context, const std::string& name);
// Writes the store in the list's layout; the GXT file is replaced only by a complete file.
bool SaveGXT(Context& context, const std::string& name);

}  // namespace lfx
