// A count with its noun in the right number: "1 key to add", "2 keys to add".
#pragma once
#include <cstdint>
#include <string>

#include "base/joined.h"

namespace lfx {

// With thousands separated: a check may count hundreds of thousands of warnings.
inline std::string Counted(int64_t count, const char* one, const char* many) {
  return WithThousands(count) + " " + (count == 1 ? one : many);
}

}  // namespace lfx
