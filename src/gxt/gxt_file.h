// Loading a GXT file of the game folder into the store (after a backup copy) and saving it.
#pragma once
#include <string>

#include "app_state.h"

namespace lfx {

std::string GxtPath(const std::string& game_path, const std::string& name);
std::string BackupFolder(const std::string& game_path);
std::string BackupPath(const std::string& game_path, const std::string& name);
// The lock file of a run, in the game's text folder.
std::string LockPath(const std::string& game_path);

// Makes GamePath end in "\" and tells the file system where the game folder is: names below
// it may be found in another letter case.
void UseGameFolder(Context& context);
// One run at a time per game folder: two runs would write each other's files. Null when the
// lock cannot be had, after a message that ends in `stopped`.
std::unique_ptr<FileLock> LockGameFolder(Context& context, const std::string& stopped);

// Every failure has been shown to the user when this returns false, except a key block
// without entries, which the caller reports.
bool LoadGXT(Context& context, const std::string& name);
// The message of a run stopped on request (RunControl) before the file was loaded, patched or
// replaced.
std::string StoppedText(const std::string& name, const char* before);
// Writes the store in the list's layout; the GXT file is replaced only by a complete file.
bool SaveGXT(Context& context, const std::string& name);

}  // namespace lfx
