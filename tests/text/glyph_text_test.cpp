#include "text/glyph_text.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace lfx {
namespace {

std::string Utf8Of(char32_t character) {
  std::string out;
  AppendUtf8(character, out);
  return out;
}

// Wide takes the number of units, not bytes, though the buffer holds two bytes for each. The units
// are copied as they lie in memory, so the host's byte order has to be the one Wide reads. The
// span points into the local string, which lives until the call returns.
std::string Printed(const Text& units, bool is_vc) {
  const std::string bytes(reinterpret_cast<const char*>(units.data()), units.size() * 2);
  return GlyphsToUtf8(TextSpan::Wide(bytes.data(), static_cast<uint32_t>(units.size())), GlyphTable::European(is_vc));
}

// Every row of both tables prints as its character and reads back as its code, alone and
// among other letters.
TEST(GlyphTextTest, EveryRowOfBothTablesRoundTrips) {
  for (bool is_vc : {false, true}) {
    const GlyphTable table = GlyphTable::European(is_vc);
    int rows = 0;
    // The range stops at 0xFF because the list check below needs codes of one byte. The row count
    // after the loop shows that no row was left out by it.
    for (char16_t code = 0x20; code <= 0xFF; ++code) {
      char32_t character;
      if (!table.CharacterOf(code, character)) continue;
      ++rows;
      SCOPED_TRACE(CodeName(code));
      // Neighbours on both sides reveal a conversion that swallows or shifts what stands next to
      // the letter.
      const Text units = {u'x', code, u'y'};
      const std::string printed = Printed(units, is_vc);
      EXPECT_EQ(printed, "x" + Utf8Of(character) + "y");
      Text read;
      // The 1 is the column of the field's first character, from which failures are counted.
      const Utf8Result result = ReadDumpedText(printed, &table, 1, read);
      EXPECT_TRUE(result.ok) << result.message;
      EXPECT_EQ(read, units);
      std::string list;
      EXPECT_TRUE(Utf8ListToGlyphs(printed, table, list).ok);
      EXPECT_EQ(list, std::string("x") + static_cast<char>(code) + "y");
    }
    EXPECT_EQ(rows, is_vc ? 50 : 49);
  }
}

TEST(GlyphTextTest, CodesToUtf8) {
  const struct {
    const char* name;
    Text units;
    bool is_vc;
    std::string printed;
  } cases[] = {
      {"printable ASCII", u" Hi ~09AZaz", true, " Hi ~09AZaz"},
      {"the backslash", u"a\\b", false, "a\\u005Cb"},
      {"a French line", u"Tu as \u009Echou\u009E lamentablement!", true, "Tu as échoué lamentablement!"},
      {"a German line", u"\u0095berfall, \u0083rger, au\u0096erst", false, "Überfall, Ärger, außerst"},
      {"0xB0 in gta 3", u"\u00B0", false, "¡"},
      {"0xB0 in vice city", u"\u00B0", true, "\\u00B0"},
      // The real Spanish files of vice city put 0x5E wherever "¡" belongs.
      {"0x5E and 0x5F in vice city", u"^Te ha visto! 1_", true, "¡Te ha visto! 1º"},
      {"0x5E and 0x5F in gta 3", u"^_", false, "^_"},
      {"controls and DEL", u"\u0001\u000D\u001F\u007F", true, "\\u0001\\u000D\\u001F\\u007F"},
      {"codes beyond the table", u"\u00B1\u00E4\u00FF\u0100\uFFFF", false, "\\u00B1\\u00E4\\u00FF\\u0100\\uFFFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Printed(c.units, c.is_vc), c.printed);
  }
  // A list's narrow text reads the same.
  const char narrow[] = "caf\x9E";
  // The length 4 leaves out the closing null. The byte must be read as 0x9E even where char is
  // signed.
  EXPECT_EQ(GlyphsToUtf8(TextSpan::Narrow(narrow, 4), GlyphTable::European(true)), "café");
}

// With a table, the field is UTF-8 and its letters are turned into codes; with nullptr, each byte
// becomes a unit, yet escapes are still parsed and can still fail. A sign whose code the table
// gives to another character is refused: vice city draws "º" at 0x5F, so "_" has no glyph. Columns
// count characters, so in "é😀" the failure is at 2.
TEST(GlyphTextTest, Utf8ToCodes) {
  const GlyphTable vc = GlyphTable::European(true);
  const struct {
    const char* name;
    std::string field;
    const GlyphTable* table;
    Text units;         // when read
    int column;         // of the failure, 0 when read
    std::string message;
  } cases[] = {
      {"printable ASCII", " Hi ~", &vc, u" Hi ~", 0, ""},
      {"letters", "échoué ¿Ü?", &vc, u"\u009Echou\u009E \u00AF\u0095?", 0, ""},
      {"escapes", "\\u005C\\u009e\\u0100\\uFFFF", &vc, u"\\\u009E\u0100\uFFFF", 0, ""},
      {"other bytes below 0x80", "a\tb\x7F", &vc, u"a\tb\x7F", 0, ""},
      {"without a table, bytes are units", "caf\xE9", nullptr, u"caf\u00E9", 0, ""},
      {"a character without a glyph", "ab ã", &vc, u"", 4, "\"ã\" (U+00E3) has no glyph in gta vice city's European font"},
      {"vice city's ¡ and º", "¡Hola, 1º", &vc, u"^Hola, 1_", 0, ""},
      {"a sign vice city draws as another", "a_b", &vc, u"", 2,
       "\"_\" (U+005F) has no glyph in gta vice city's European font"},
      {"a character beyond 16 bits", "é😀", &vc, u"", 2, "\"😀\" (U+1F600) has no glyph in gta vice city's European font"},
      {"a short escape", "ab\\u12", &vc, u"", 3, "\"\\u12\" is cut short: \\u takes four hexadecimal digits"},
      {"not an escape", "\\x0041", nullptr, u"", 1,
       "a backslash begins \\uXXXX, and \"\\x\" is none; write a backslash itself as \\u005C"},
      {"not hex digits", "\\u00G9", &vc, u"", 1, "\"\\u00G9\" is not \\u with four hexadecimal digits"},
      {"a backslash at the end", "x\\", nullptr, u"", 2,
       "the text ends in a backslash; write a backslash itself as \\u005C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Text units;
    const Utf8Result result = ReadDumpedText(c.field, c.table, 1, units);
    // Columns begin at 1, which leaves 0 free to mark a case that succeeds.
    EXPECT_EQ(result.ok, c.column == 0);
    if (c.column == 0) {
      EXPECT_EQ(units, c.units);
    } else {
      EXPECT_EQ(result.column, c.column);
      EXPECT_EQ(result.message, c.message);
    }
  }
  Text units;
  // The field starts at column 11 and "ã" is its third character, hence 13.
  EXPECT_EQ(ReadDumpedText("x ã", &vc, 11, units).column, 13);  // behind TABLE<TAB>KEY<TAB>
}

// The error points at the first byte of the bad sequence, even if a later byte breaks it: E2 82
// followed by "x" names 0xE2 at column 1. In the last case the escape fills columns 1 to 6 and "é"
// is 7, so 0xFF is at 8.
TEST(GlyphTextTest, InvalidUtf8IsAnErrorAtItsColumn) {
  const GlyphTable vc = GlyphTable::European(true);
  const struct {
    const char* name;
    std::string field;
    int column;
    const char* byte;
  } cases[] = {
      {"Latin-1", "caf\xE9!", 4, "0xE9"},
      {"a stray continuation byte", "\x80", 1, "0x80"},
      {"a sequence cut short", "ab\xC3", 3, "0xC3"},
      {"a sequence broken off", "\xE2\x82x", 1, "0xE2"},
      {"an overlong form", "é\xC0\xAF", 2, "0xC0"},
      {"an overlong three bytes", "\xE0\x80\xAF", 1, "0xE0"},
      {"a surrogate", "\xED\xA0\x80", 1, "0xED"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 1, "0xF4"},
      {"columns count an escape as six", "\\u0041é\xFF", 8, "0xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Text units;
    const Utf8Result result = ReadDumpedText(c.field, &vc, 1, units);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.column, c.column);
    EXPECT_EQ(result.message, std::string("invalid UTF-8: the byte ") + c.byte + " begins no character");
  }
}

TEST(GlyphTextTest, ListsFromUtf8) {
  const GlyphTable vc = GlyphTable::European(true);
  // LF, CR LF and a lone CR each end one line and are copied unchanged. In "fr.MAIN.A=ça ã" the
  // key and "=" take ten columns, so "ã" is at 14. The byte order mark is a literal of its own
  // before "950" because a hex escape would take in the digits that follow it.
  const struct {
    const char* name;
    std::string utf8;
    std::string list;  // when converted
    int line, column;  // of the failure, 0 when converted
  } cases[] = {
      {"every line, line ends kept", "950\r\nVC\nQUIET=1\rfr.MAIN.A=réussi à\r\n", "950\r\nVC\nQUIET=1\rfr.MAIN.A=r\x9Eussi \x97\r\n", 0,
       0},
      {"a byte order mark is dropped", "\xEF\xBB\xBF" "950\nVC\nfr.MAIN.A=é", "950\nVC\nfr.MAIN.A=\x9E", 0, 0},
      {"backslashes are text in lists", "a=\\u009E\t", "a=\\u009E\t", 0, 0},
      {"a letter without a glyph after LF", "950\nVC\nfr.MAIN.A=ça ã", "", 3, 14},
      {"after CR LF, columns in characters", "950\r\nVC\r\nfr.MAIN.A=éé\xE9", "", 3, 13},
      {"after a lone CR", "950\rVC\r\xC3", "", 3, 1},
      {"the header too", "95é\nVC\n", "95\x9E\nVC\n", 0, 0},
      {"a byte order mark later is a character without a glyph", "9\xEF\xBB\xBF", "", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string list;
    const Utf8Result result = Utf8ListToGlyphs(c.utf8, vc, list);
    if (c.line == 0) {
      EXPECT_TRUE(result.ok) << result.message;
      EXPECT_EQ(list, c.list);
    } else {
      EXPECT_FALSE(result.ok);
      EXPECT_EQ(result.line, c.line);
      EXPECT_EQ(result.column, c.column);
    }
  }
}

TEST(GlyphTextTest, ListsHoldCodesOfOneByte) {
  GlyphTable japanese;
  ASSERT_TRUE(GlyphTable::Parse("0x3042\t\xE3\x81\x82\n0xC0\t\xE3\x81\x84\n", "ja.tsv", japanese).ok());
  std::string list;
  // The first letter has the code 0xC0 and fits a byte; the second has 0x3042 and does not. Six
  // characters precede them, so the failure is at column 8.
  const Utf8Result result = Utf8ListToGlyphs("950\nVC\nx.M.A=\xE3\x81\x84\xE3\x81\x82", japanese, list);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.line, 3);
  EXPECT_EQ(result.column, 8);
  EXPECT_EQ(result.message, "\"\xE3\x81\x82\" (U+3042) has the code 0x3042 in ja.tsv, but a list holds codes of one byte");
  // A dump holds them.
  Text units;
  EXPECT_TRUE(ReadDumpedText("\xE3\x81\x82\xE3\x81\x84", &japanese, 1, units).ok);
  EXPECT_EQ(units, (Text{0x3042, 0xC0}));
}

// A default printer picks the European table by the is_vc argument, one with its own table ignores
// that argument, and a null printer escapes both bytes. An own table replaces the European one
// completely, so 0xB0 is escaped there for either game.
TEST(GlyphTextTest, ThePrinterTakesTheFilesGameOrItsOwnTable) {
  const char text[] = "\xB0\xC0";
  const TextSpan span = TextSpan::Narrow(text, 2);
  const GlyphPrinter european;
  EXPECT_EQ(european.Print(span, false), "¡\\u00C0");
  EXPECT_EQ(european.Print(span, true), "\\u00B0\\u00C0");
  EXPECT_EQ(PrintText(nullptr, span, false), "\\u00B0\\u00C0");
  GlyphTable russian;
  ASSERT_TRUE(GlyphTable::Parse("0xC0\t\xD0\x90\n", "ru.tsv", russian).ok());
  const GlyphPrinter own(russian);
  for (bool is_vc : {false, true}) EXPECT_EQ(PrintText(&own, span, is_vc), "\\u00B0\xD0\x90");
}

// Giving a table file also turns UTF-8 on. The own_table flag is kept apart from the file name so
// that "--glyphs=" with nothing behind it is not taken for no option. A refused argument leaves
// the options at their defaults.
TEST(GlyphTextTest, TheGlyphOptions) {
  const struct {
    const char* argument;
    bool taken, utf8, own;
    const char* file;
  } cases[] = {{"--utf8", true, true, false, ""},
               {"--glyphs=ru.tsv", true, true, true, "ru.tsv"},
               {"--glyphs=", true, true, true, ""},  // refused when the file cannot be read
               {"--utf-8", false, false, false, ""},
               {"--glyph=ru.tsv", false, false, false, ""},
               {"-FILE=x", false, false, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    GlyphOptions options;
    EXPECT_EQ(TakeGlyphOption(c.argument, options), c.taken);
    EXPECT_EQ(options.utf8, c.utf8);
    EXPECT_EQ(options.own_table, c.own);
    EXPECT_EQ(options.glyphs_file, c.file);
  }
}

}  // namespace
}  // namespace lfx
