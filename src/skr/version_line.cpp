/*
 * Judges a list's version line and converts number text to 32 bits. The functions share no state
 * and report by their results alone. Acceptance looks only at length and first character, so an
 * accepted line can still fail conversion or be unsupported: "9ab" is accepted, yet ConvertInteger
 * rejects it at the "a".
 */
#include "skr/version_line.h"

namespace lfx {

namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

}  // namespace

bool ConvertInteger(const std::string& text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int base = 10;
  bool negative = false;
  // A prefix and a sign exclude each other, so "-$1" fails at the "$".
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Blanks, a sign or a prefix alone hold no number; value stays untouched on every failure.
  if (i >= text.size()) return false;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    // Checked after each digit, so the next multiplication, by 16 at most, cannot overflow 64 bits
    // however long the text is.
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  if (base == 16) {
    // Eight hexadecimal digits are the 32 bits themselves.
    value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    return true;
  }
  // The negative side reaches one further: "-2147483648" converts, "2147483648" does not.
  if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull) return false;
  value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
  return true;
}

bool IsSupportedVersion(int32_t version) {
  return version == 920 || version == 930 || version == 940 || version == 950;
}

bool IsAcceptedVersionLine(const std::string& line) { return line.size() == 3 && line[0] == '9'; }

std::string QuotedLine(const std::string& line) {
  static const char kHex[] = "0123456789ABCDEF";
  const size_t shown = line.size() < kQuotedCharacters ? line.size() : kQuotedCharacters;
  std::string out = "'";
  for (size_t i = 0; i < shown; ++i) {
    // Unsigned, so that a byte from 0x80 up shifts to a table index of 8 to 15, not a negative
    // one.
    const unsigned char u = static_cast<unsigned char>(line[i]);
    if (u < 0x20 || u > 0x7E) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += line[i];
    }
  }
  return out + "'";
}


std::string VersionLineProblem(const std::string& line) {
  if (IsAcceptedVersionLine(line)) return std::string();
  // Editors on Linux and Windows add the mark when they save as UTF-8.
  if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    return "the list begins with a UTF-8 byte order mark (bytes EF BB BF), which is no part of the version line: lists "
           "are 8-bit text, so save it without the mark";
  }
  return "the version line \"" + line + "\" is not one a patcher accepts (three characters, the first 9)";
}

}  // namespace lfx
