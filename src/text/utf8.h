// UTF-8, read and written by hand: the core goes without locales.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace lfx {

// Reads the character at bytes[at] and moves `at` behind it. False, with `at` unmoved, for a
// sequence that is not UTF-8: a stray continuation byte, a sequence cut short, an overlong
// form, a surrogate or a value beyond U+10FFFF.
bool NextUtf8(std::string_view bytes, size_t& at, char32_t& character);

void AppendUtf8(char32_t character, std::string& out);

// The value of a hex digit, or -1.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "U+00E9"
std::string CodePointName(char32_t character);

// Whether the bytes begin a line, so that lines and columns are counted as the lists'
// readers count them: a line ends at CR, LF or CR LF.
inline bool EndsLine(std::string_view bytes, size_t at) {
  return bytes[at] == '\n' || (bytes[at] == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n'));
}

}  // namespace lfx
