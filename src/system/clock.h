// The time of day, which the core reads only here: a save records when its run happened, and
// a restore says which run it undoes.
#pragma once
#include <cstdint>

namespace lfx {

class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since 1970-01-01 UTC.
  virtual int64_t Now() = 0;
};

}  // namespace lfx
