// The paths that must not outlive the program if it has to end at once (a signal, the memory
// running out): the temporary files being written and the lock file. The handlers that end
// it cannot allocate or take locks, so each path is kept in a fixed buffer of its own.
#pragma once
#include <string>

namespace lfx {

// Keeps `path` until Forget; -1 when every place is taken or it is too long (it is then only
// left behind, for the next run to find).
int RememberPending(const std::string& path);
void ForgetPending(int place);
// True while a file is being written or the lock is held.
bool AnyPending();
// Removes every remembered path; async-signal-safe.
void RemovePendingNow();

}  // namespace lfx
