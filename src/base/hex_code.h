// Codes as the messages name them: "0x9E", "0x0100".
#pragma once
#include <cstdint>
#include <string>

namespace lfx {

inline std::string HexCode(uint32_t value, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "0x";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += kHex[(value >> shift) & 15];
  return text;
}

}  // namespace lfx
