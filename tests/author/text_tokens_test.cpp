#include "author/text_tokens.h"

#include <gtest/gtest.h>

namespace lfx {
namespace {

TextSpan Wide(const std::u16string& units, std::string& bytes) {
  bytes.clear();
  for (char16_t unit : units) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  bytes += std::string(2, '\0');
  return TextSpan::Wide(bytes.data(), static_cast<uint32_t>(units.size()));
}

// Each text as the games' font code reads it: placeholders counted, formatting tokens in
// order, and what it reads wrongly. Texts longer than eight units take the fast search.
TEST(TextTokensTest, ReadsTheTokensAsTheGamesDo) {
  const struct {
    const char16_t* text;
    bool is_vc;
    uint32_t placeholders;
    std::vector<std::u16string> formatting;
    const char* problem;  // words of it, or empty
  } cases[] = {
      {u"plain text without tokens at all", true, 0, {}, ""},
      {u"~1~ and ~1~ of ~1~", false, 3, {}, ""},
      {u"~r~Red~w~ and ~N~new ~n~line", false, 0, {u"r", u"w", u"n", u"n"}, ""},
      {u"Press ~k~~PED_FIREWEAPON~ to shoot", true, 0, {u"k~PED_FIREWEAPON"}, ""},
      {u"vice city's ~o~orange~q~ and ~B~bold", true, 0, {u"o", u"q", u"B"}, ""},
      {u"gta 3 has no ~o~", false, 0, {}, "~o~ is no token gta 3's"},
      {u"an odd one ~ here and on and on", true, 0, {}, "no \"~\" closes"},
      {u"~r~fine, then ~", true, 0, {u"r"}, "character 15"},
      {u"~~ is empty", true, 0, {}, "~~ is no token"},
      {u"~k~ alone", true, 0, {}, "~k~ is not followed"},
      {u"~k~~lower~", true, 0, {}, "~k~ is not followed"},
      {u"~zz~", true, 0, {}, "~zz~ is no token"},
  };
  std::string bytes;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    TextTokens tokens;
    ScanTokens(Wide(c.text, bytes), c.is_vc, nullptr, tokens);
    EXPECT_EQ(tokens.placeholders, c.placeholders);
    if (*c.problem == '\0') {
      EXPECT_EQ(tokens.problem, "");
      EXPECT_EQ(tokens.formatting, c.formatting);
    } else {
      EXPECT_NE(tokens.problem.find(c.problem), std::string::npos) << tokens.problem;
    }
  }
}

// A token the source has is the game's own, whatever the tables say; the difference of two
// texts' tokens is told whatever their order.
TEST(TextTokensTest, TheSourceKnowsItsTokensAndDifferencesAreNamed) {
  std::string a, b;
  TextTokens source, translation;
  ScanTokens(Wide(u"~x~odd ~r~one~r~ ~n~", a), false, nullptr, source);
  EXPECT_NE(source.problem.find("~x~"), std::string::npos);
  source.formatting = {u"x", u"r", u"r", u"n"};
  source.problem.clear();
  ScanTokens(Wide(u"~n~~r~uno ~x~ ~r~", b), false, &source, translation);
  EXPECT_EQ(translation.problem, "");
  std::string difference;
  EXPECT_TRUE(SameFormatting(source, translation, difference));
  ScanTokens(Wide(u"~r~uno ~g~ ~g~", b), false, &source, translation);
  EXPECT_FALSE(SameFormatting(source, translation, difference));
  EXPECT_EQ(difference, "lacks ~n~ ~r~ ~x~ of the source; adds ~g~ (2 times)");
  EXPECT_EQ(FormattingList(source), "~n~ ~r~ (2 times) ~x~");
}

}  // namespace
}  // namespace lfx
