/*
 * Checks two scans over the bytes of a list's text: one finds where the first UTF-8 sequence
 * begins, the other finds the first byte a font cannot draw. Both run through tables of cases,
 * with -1 for nothing found.
 */
#include "skr/list_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace lfx {
namespace {

TEST(ListBytesTest, Utf8IsToldFromEightBitText) {
  const struct {
    const char* name;
    std::string text;
    // The offset counts bytes from 0: "american.MAIN.A=" has 16 and "caf" 3 more, which gives 19.
    // A single malformed sequence anywhere makes it -1, even behind a valid one.
    long first;  // where the first sequence begins, -1 for none
  } cases[] = {
      {"ASCII only", "american.MAIN.A=plain text of some length", -1},
      {"two-byte sequence", "american.MAIN.A=caf\xC3\xA9", 19},
      {"three and four bytes", "0123456789abcdef=\xE2\x82\xAC and \xF0\x9F\x98\x80", 17},
      {"behind eight ASCII bytes at a time", std::string(40, 'x') + "\xC3\xA9" + std::string(9, 'y'), 40},
      {"Latin-1", "caf\xE9 ok", -1},
      {"a valid sequence and a stray byte", "\xC3\xA9 and \xE9", -1},
      {"overlong form", "\xC0\xAF", -1},
      {"surrogate", "\xED\xA0\x80", -1},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", -1},
      {"cut short at the end", "abc\xE2\x82", -1},
  };
  for (const auto& c : cases) {
    const char* found = FirstUtf8Sequence(c.text);
    EXPECT_EQ(found ? found - c.text.data() : -1, c.first) << c.name;
  }
}

TEST(ListBytesTest, FirstByteOutsideTheFont) {
  const struct {
    std::string text;
    // The highest byte still drawn: with 0xBB, 0xBB passes and 0xBC is returned.
    unsigned char top;
    int expected;
  } cases[] = {
      {"plain text longer than eight bytes", 0xBB, -1},
      {"", 0xBB, -1},
      {"tab\there", 0xBB, '\t'},
      {std::string(17, 'a') + "\xBC", 0xBB, 0xBC},
      {std::string(17, 'a') + "\xBB", 0xBB, -1},
      {"\x9E\xE0 accents", 0xE0, -1},
      {"\x9E\xE1", 0xE0, 0xE1},
      {std::string(8, 'a') + "\x7F" + std::string(8, 'b'), 0xBB, -1},  // 0x7F is drawn
  };
  for (const auto& c : cases) EXPECT_EQ(FirstByteOutside(c.text, c.top), c.expected) << c.text;
}

}  // namespace
}  // namespace lfx
