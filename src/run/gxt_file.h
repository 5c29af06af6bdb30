// Loading a GXT file of the game folder into the store and saving it (after a backup copy).
#pragma once
#include <string>

#include "run/app_state.h"

namespace lfx {

std::string GxtPath(const std::string& game_path, const std::string& name);
std::string BackupFolder(const std::string& game_path);
// The game's own text of a file, as it was at its first backup; never replaced.
std::string OriginalFolder(const std::string& game_path);
std::string OriginalPath(const std::string& game_path, const std::string& name);
// Whether a file name ends in ".gxt", in any letter case.
bool HasGxtExtension(const std::string& name);
// The lock file of a run, in the game's text folder.
std::string LockPath(const std::string& game_path);

// Makes GamePath end in "\" and tells the file system where the game folder is: names below
// it may be found in another letter case.
void UseGameFolder(Context& context);
// "The game folder '...' does not exist" when it does not, else empty: a clearer reason than
// a missing file inside it.
std::string MissingGameFolder(Context& context);
// One run at a time per game folder: two runs would write each other's files. Null when the
// lock cannot be had, after a message that ends in `stopped`.
std::unique_ptr<FileLock> LockGameFolder(Context& context, const std::string& stopped);

// Every failure has been shown to the user when this returns false, except a key block
// without entries, which the caller reports. Loading writes nothing.
bool LoadGXT(Context& context, const std::string& name);
// The message of a run stopped on request (RunControl) before the file was loaded, patched or
// replaced.
std::string StoppedText(const std::string& name, const char* before);
// Writes the store in the list's layout. The GXT file is replaced only by a complete file,
// only when it is still the file that was loaded, and only after its backup was kept
// (at the first save of it in a run); a save of the bytes the file holds writes nothing.
bool SaveGXT(Context& context, const std::string& name);

}  // namespace lfx
