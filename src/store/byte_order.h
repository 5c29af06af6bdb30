// Eight bytes of a name or a line as one number that orders like the bytes, so that sorting
// numbers sorts the names. Zero stands behind the end, which sorts first: neither keys nor
// list lines hold a zero byte.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace lfx {

inline uint64_t OrderOfEightBytes(std::string_view bytes, size_t at = 0) {
  if (at + 8 <= bytes.size()) {
    uint64_t order;
    std::memcpy(&order, bytes.data() + at, 8);
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    order = __builtin_bswap64(order);
#endif
    return order;
  }
  uint64_t order = 0;
  for (size_t i = at; i < at + 8; ++i) order = order << 8 | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u);
  return order;
}

}  // namespace lfx
