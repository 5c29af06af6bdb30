#include "skr/list_bytes.h"

#include <cstdint>
#include <cstring>

namespace lfx {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

uint64_t EightBytes(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

// The length of the UTF-8 sequence at text[i], or 0 when none begins there (overlong forms
// and surrogates included).
size_t SequenceLength(std::string_view text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || length > text.size() - i) return 0;
  const unsigned char second = static_cast<unsigned char>(text[i + 1]);
  if (second < low || second > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

const char* FirstUtf8Sequence(std::string_view text) {
  const char* first = nullptr;
  size_t i = 0;
  while (i < text.size()) {
    // Lists are mostly ASCII: eight bytes at a time past it.
    if (i + 8 <= text.size() && (EightBytes(text.data() + i) & kHighs) == 0) {
      i += 8;
      continue;
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = SequenceLength(text, i);
    if (length == 0) return nullptr;
    if (first == nullptr) first = text.data() + i;
    i += length;
  }
  return first;
}

int FirstByteOutside(std::string_view text, unsigned char top) {
  size_t i = 0;
  // Words without a byte below 0x20 or above 0x7F need no closer look.
  for (; i + 8 <= text.size(); i += 8) {
    const uint64_t word = EightBytes(text.data() + i);
    if ((((word - kOnes * 0x20) & ~word) | word) & kHighs) break;
  }
  for (; i < text.size(); ++i) {
    const unsigned char u = static_cast<unsigned char>(text[i]);
    if (u < 0x20 || u > top) return u;
  }
  return -1;
}

}  // namespace lfx
