#include "platform/posix/posix_pending_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace lfx {
namespace {

// A save writes one temporary file and a backup one more, beside the lock: four is room.
constexpr int kPlaces = 4;

// The one state a signal handler shares with the program: a handler has nothing else to
// reach. `used` is set only after the path is complete and cleared before it changes.
struct Place {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
};
Place g_places[kPlaces];

}  // namespace

int RememberPending(const std::string& path) {
  if (path.empty() || path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kPlaces; ++i) {
    if (g_places[i].used) continue;
    std::memcpy(g_places[i].path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_places[i].used = 1;
    return i;
  }
  return -1;
}

void ForgetPending(int place) {
  if (place >= 0 && place < kPlaces) g_places[place].used = 0;
}

bool AnyPending() {
  for (const Place& place : g_places) {
    if (place.used) return true;
  }
  return false;
}

void RemovePendingNow() {
  for (Place& place : g_places) {
    if (place.used) ::unlink(place.path);
  }
}

}  // namespace lfx
