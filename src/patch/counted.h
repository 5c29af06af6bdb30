// A count with its noun in the right number: "1 key to add", "2 keys to add".
#pragma once
#include <cstdint>
#include <string>

namespace lfx {

inline std::string Counted(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace lfx
