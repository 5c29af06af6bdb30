// The time of day on Linux.
#pragma once
#include <time.h>

#include "system/clock.h"

namespace lfx {

class PosixClock : public Clock {
 public:
  int64_t Now() override {
    timespec now;
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return 0;
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  }
};

}  // namespace lfx
