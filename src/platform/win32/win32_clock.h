// The time of day on Windows.
#pragma once
#include <windows.h>

#include "system/clock.h"

namespace lfx {

class Win32Clock : public Clock {
 public:
  int64_t Now() override {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // 100 ns steps since 1601.
    const int64_t since_1601 = static_cast<int64_t>(static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime);
    return (since_1601 - 116444736000000000LL) * 100;
  }
};

}  // namespace lfx
