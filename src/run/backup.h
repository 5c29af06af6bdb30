// The last step of a save: the game's file kept as its backup, then replaced.
#pragma once
#include <cstdint>
#include <string>

#include "run/app_state.h"

namespace lfx {

// Puts `temporary`, a complete new file on the disk, in the place of the game's file `name`.
// The file must still be the one state.LoadedStamp describes. At the first save of it in a
// run its bytes are copied as its backup, beside a record of the run (state.RunTime, set at
// the run's first backup), and at its first backup ever also as its original; each is a file
// of its own. The copy must hold the bytes the run read (state.LoadedHash), and the file must
// still be as read just before the first name changes: else it is refused and nothing is
// replaced. False after the message when the file was not replaced, or was replaced but its
// new name could not be flushed to the disk; `temporary` is gone then, and unless the file
// was replaced the backups are as they were.
bool ReplaceAfterBackup(Context& context, const std::string& name, const std::string& temporary);

// Begins the backup copies of the game's file `name`, just loaded, on a helper, for its save
// to take (state.Ahead); nothing where nothing runs alongside, in a preview, or when the run
// has kept the file's backup already.
void StartBackupAhead(Context& context, const std::string& name);

// state.LoadedHash, once the helper making it is done.
uint64_t LoadedFingerprint(AppState& state);
// Removes the backup copies made alongside that no save took.
void DropBackupAhead(AppState& state);

// The fingerprint (ContentHash) of bytes read in one pass that lets the pages of a mapped file
// go as it leaves them behind.
uint64_t HashPassing(const SharedBytes& bytes);

// Puts the complete new file `temporary` in the place of the game's file `path` (PutInPlace),
// or removes it; false after the message when the file was not replaced, or was replaced
// but not flushed ("was replaced with its `made` version, but it may not be on the disk").
bool PutInPlaceTold(Context& context, const std::string& temporary, const std::string& path, const char* made);

// The time of day for a record of a run.
int64_t TimeNow(Context& context);

}  // namespace lfx
