/*
 * Checks the guess that a list was saved as UTF-8, and the warning text that goes with it.
 */
#include "patch/utf8_hint.h"

#include <gtest/gtest.h>

namespace lfx {
namespace {

// A true answer takes at least one multi-byte sequence and no byte outside such sequences or
// ASCII, so plain ASCII and mixed text both give false. The literals break before "chou" because
// its c would be read as one more hex digit of the escape.
TEST(Utf8HintTest, TellsListsAUtf8EditorWrote) {
  const struct {
    const char* text;
    bool utf8;
  } cases[] = {
      {"Tu as \xC3\xA9" "chou\xC3\xA9", true},   // é in UTF-8
      {"\xE2\x82\xAC 5", true},                   // €
      {"\xF0\x9F\x98\x80", true},                 // four bytes
      {"plain ASCII", false},
      {"Tu as \x9E" "chou\x9E", false},           // the games' codes
      {"\xC3\xA9 and \x9E", false},               // a code beside: not all of it is UTF-8
      {"cut short \xC3", false},
      {"\xC3(", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LooksUtf8Encoded(c.text), c.utf8);
  }
}

TEST(Utf8HintTest, TheWarningNamesTheConversion) {
  EXPECT_EQ(Utf8ListWarning("mods/fr.skr", true),
            "the text looks UTF-8 encoded, but lists carry the games' glyph codes: convert the list with "
            "lingofix --from-utf8 --vc mods/fr.skr OUT.skr");
  // The flag picks the option: true gives --vc, false --g3.
  EXPECT_NE(Utf8ListWarning("fr.skr", false).find("--from-utf8 --g3 fr.skr OUT.skr"), std::string::npos);
}

}  // namespace
}  // namespace lfx
