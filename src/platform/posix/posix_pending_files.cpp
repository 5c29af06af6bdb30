#include "platform/posix/posix_pending_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace lfx {
namespace {

// A save writes one temporary file, the backup and the original one each and the record of
// the run one more, beside the lock: eight is room.
constexpr int kPlaces = 8;

// The one state a signal handler shares with the program: a handler has nothing else to
// reach. A place is claimed by one thread (a backup is copied on a helper while the main
// thread writes), filled, and only then marked used; it is unmarked before it is freed.
enum : int { kFree = 0, kClaimed = 1, kUsed = 2 };
struct Place {
  char path[PATH_MAX];
  std::atomic<int> state;
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the places");
Place g_places[kPlaces];

}  // namespace

int RememberPending(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kPlaces; ++i) {
    int free = kFree;
    if (!g_places[i].state.compare_exchange_strong(free, kClaimed)) continue;
    std::memcpy(g_places[i].path, path.c_str(), path.size() + 1);
    g_places[i].state.store(kUsed);
    return i;
  }
  return -1;
}

void ForgetPending(int place) {
  if (place >= 0 && place < kPlaces) g_places[place].state.store(kFree);
}

bool AnyPending() {
  for (const Place& place : g_places) {
    if (place.state.load() == kUsed) return true;
  }
  return false;
}

void RemovePendingNow() {
  for (Place& place : g_places) {
    if (place.state.load() == kUsed) ::unlink(place.path);
  }
}

}  // namespace lfx
