// Eight bytes of a name or a line as one number that orders like the bytes, so that sorting
// numbers sorts the names. Zero stands behind the end, which sorts first: neither keys nor
// list lines hold a zero byte.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

// The console program's per-line and per-entry loops call these millions of times, also
// from files built for size, where a call costs more than the few instructions inside. The
// Windows program, built for size throughout, keeps the calls and its bytes.
#if defined(__GNUC__) && !defined(_WIN32)
#define LFX_ALWAYS_INLINE __attribute__((always_inline))
#else
#define LFX_ALWAYS_INLINE
#endif

namespace lfx {

LFX_ALWAYS_INLINE inline uint64_t OrderOfEightBytes(std::string_view bytes, size_t at = 0) {
  if (at + 8 <= bytes.size()) {
    uint64_t order;
    std::memcpy(&order, bytes.data() + at, 8);
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    order = __builtin_bswap64(order);
#endif
    return order;
  }
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Fewer than eight bytes (most keys): two reads that overlap, or three single bytes, and
  // nothing read past them. Byte i lands at bits 8i, as a read of eight would put it.
  const size_t left = at < bytes.size() ? bytes.size() - at : 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
  uint64_t word = 0;
  if (left >= 4) {
    uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + left - 4, 4);
    word = low | static_cast<uint64_t>(high) << (8 * (left - 4));
  } else if (left > 0) {
    word = p[0] | static_cast<uint64_t>(p[left / 2]) << (8 * (left / 2)) | static_cast<uint64_t>(p[left - 1]) << (8 * (left - 1));
  }
  return __builtin_bswap64(word);
#else
  uint64_t order = 0;
  for (size_t i = at; i < at + 8; ++i) order = order << 8 | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u);
  return order;
#endif
}

// Equal bytes; names of up to eight bytes (most) compare as two numbers, without a call.
LFX_ALWAYS_INLINE inline bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.size() <= 8 ? OrderOfEightBytes(a) == OrderOfEightBytes(b) : a == b;
}

// The eight bytes whose order number `order` is (a name shorter than eight bytes ends in
// zeros).
inline void BytesOfOrder(uint64_t order, char* bytes) {
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  order = __builtin_bswap64(order);
#endif
  std::memcpy(bytes, &order, 8);
}

}  // namespace lfx
