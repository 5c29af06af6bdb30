/*
 * Checks the UTF-8 writer, the reader that steps through a string by position, and the names of
 * code points. A character written by AppendUtf8 must come back from NextUtf8 with the position
 * just behind it.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace lfx {
namespace {

// The values sit on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
// and 0x10000, up to the last code point.
TEST(Utf8Test, WritesAndReadsEveryLength) {
  const struct {
    char32_t character;
    const char* bytes;
  } cases[] = {{U'A', "A"},           {0x7F, "\x7F"},          {0x80, "\xC2\x80"},           {U'é', "\xC3\xA9"},
               {0x7FF, "\xDF\xBF"},   {0x800, "\xE0\xA0\x80"}, {U'€', "\xE2\x82\xAC"},       {0xFFFF, "\xEF\xBF\xBF"},
               {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string out;
    AppendUtf8(c.character, out);
    EXPECT_EQ(out, c.bytes);
    size_t at = 0;
    char32_t read = 0;
    EXPECT_TRUE(NextUtf8(out, at, read));
    EXPECT_EQ(read, c.character);
    EXPECT_EQ(at, out.size());
  }
}

TEST(Utf8Test, RefusedSequencesLeaveThePlace) {
  for (const char* bytes : {"\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xC3", "\xC3\x28", "\xE0\x9F\xBF", "\xE2\x82",
                            "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
                            "\xFF"}) {
    SCOPED_TRACE(bytes);
    size_t at = 0;
    char32_t read = 0;
    EXPECT_FALSE(NextUtf8(bytes, at, read));
    // The position stays on the bad sequence, so a caller can still name its first byte.
    EXPECT_EQ(at, 0u);
  }
}

// At least four digits, and more when the value needs them.
TEST(Utf8Test, CodePointNames) {
  EXPECT_EQ(CodePointName(U'é'), "U+00E9");
  EXPECT_EQ(CodePointName(0), "U+0000");
  EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
}

}  // namespace
}  // namespace lfx
