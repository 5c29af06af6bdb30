/*
 * Reads and writes UTF-8 one character at a time, keeping nothing between calls. NextUtf8 checks
 * the form of what it reads, while AppendUtf8 picks the length from the value alone.
 */
#include "text/utf8.h"

namespace lfx {

// `at` must lie inside `bytes`.
bool NextUtf8(std::string_view bytes, size_t& at, char32_t& character) {
  const unsigned char lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    character = lead;
    ++at;
    return true;
  }
  size_t length;
  char32_t value, least;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return false;
  }
  if (bytes.size() - at < length) return false;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    // C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    value = value << 6 | (next & 0x3F);
  }
  // E0 80 80 passes the byte checks but gives 0, below the 0x800 that three bytes must reach.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  character = value;
  at += length;
  return true;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string CodePointName(char32_t character) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string digits;
  // Digits come lowest first and go in front; zeros pad to four, so 0xE9 gives 00E9, and larger
  // values take more.
  for (char32_t rest = character; rest != 0 || digits.size() < 4; rest >>= 4) digits.insert(digits.begin(), kHex[rest & 15]);
  return "U+" + digits;
}

}  // namespace lfx
