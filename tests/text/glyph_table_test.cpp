/*
 * Checks the tables that pair a game's character codes with Unicode characters. The built-in
 * European tables are held against the table files code by code, some known letters are looked up,
 * and Parse is fed both good and bad text. CharacterOf goes from code to character and CodeOf goes
 * back; both return whether there is a match and hand the value out through a reference. Parse
 * reports through a Status whose message is compared in full, so rewording an error means changing
 * the strings expected here.
 */
#include "text/glyph_table.h"

#include <gtest/gtest.h>

#include "platform/posix/read_file.h"

namespace lfx {
namespace {

// LFX_GLYPH_TABLES expands to the directory of the table files. A failed read is noted with EXPECT
// because ASSERT needs a function returning void; the caller's check for empty text is what ends
// the test.
std::string ReadTableFile(const std::string& name) {
  std::string text;
  EXPECT_TRUE(ReadFileBytes((std::string(LFX_GLYPH_TABLES) + "/" + name).c_str(), text)) << name;
  return text;
}

int RowCount(const GlyphTable& table) {
  int rows = 0;
  char32_t character;
  // A hit adds 1 and a miss 0. The counter has 32 bits because a char16_t would wrap from 0xFFFF
  // to 0 and the loop would not end.
  for (uint32_t code = 0; code <= 0xFFFF; ++code) rows += table.CharacterOf(static_cast<char16_t>(code), character);
  return rows;
}

// The tables built into the programs are the ones in data/glyphs/, code for code.
TEST(GlyphTableTest, BuiltInTablesAreTheTableFiles) {
  // The row counts are spelled out so that a row lost from both the file and the program still
  // fails.
  const struct {
    bool is_vc;
    const char* file;
    int rows;
  } cases[] = {{false, "gta3-european.tsv", 49}, {true, "vicecity-european.tsv", 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = ReadTableFile(c.file);
    ASSERT_FALSE(text.empty());
    GlyphTable from_file;
    const Status parsed = GlyphTable::Parse(text, c.file, from_file);
    ASSERT_TRUE(parsed.ok()) << parsed.message();
    const GlyphTable built_in = GlyphTable::European(c.is_vc);
    EXPECT_EQ(RowCount(from_file), c.rows);
    EXPECT_EQ(RowCount(built_in), c.rows);
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
      // Both start at 0, so a code that neither table has compares equal as long as CharacterOf
      // writes nothing on a miss.
      char32_t in_file = 0, in_program = 0;
      const bool has_file = from_file.CharacterOf(static_cast<char16_t>(code), in_file);
      const bool has_program = built_in.CharacterOf(static_cast<char16_t>(code), in_program);
      // ASSERT leaves at the first difference, where EXPECT could log one failure for each of
      // 65536 codes.
      ASSERT_EQ(has_file, has_program) << std::hex << code;
      ASSERT_EQ(in_file, in_program) << std::hex << code;
      char16_t back = 0;
      if (has_program) {
        ASSERT_TRUE(built_in.CodeOf(in_program, back));
        EXPECT_EQ(back, code);
      }
    }
  }
}

// The listed codes must mean the same in both games; the checks after the loop cover codes where
// the games differ.
TEST(GlyphTableTest, KnownLettersOfTheFrenchAndGermanReleases) {
  const GlyphTable g3 = GlyphTable::European(false), vc = GlyphTable::European(true);
  const struct {
    char16_t code;
    char32_t character;
  } letters[] = {{0x9E, U'é'}, {0x97, U'à'}, {0x9D, U'è'}, {0x9F, U'ê'}, {0x9C, U'ç'}, {0xAC, U'ü'},
                 {0x9A, U'ä'}, {0xA8, U'ö'}, {0x96, U'ß'}, {0x83, U'Ä'}, {0x95, U'Ü'}, {0xAF, U'¿'}};
  for (const auto& letter : letters) {
    for (const GlyphTable* table : {&g3, &vc}) {
      char32_t character = 0;
      EXPECT_TRUE(table->CharacterOf(letter.code, character));
      EXPECT_EQ(character, letter.character) << std::hex << letter.code;
    }
  }
  char32_t character;
  char16_t code;
  EXPECT_TRUE(g3.CharacterOf(0xB0, character));
  EXPECT_FALSE(vc.CharacterOf(0xB0, character));
  // Vice city draws "¡" and "º" where ASCII has "^" and "_"; gta 3 draws "¡" at 0xB0.
  EXPECT_TRUE(vc.CodeOf(U'¡', code));
  EXPECT_EQ(code, 0x5E);
  EXPECT_TRUE(vc.CodeOf(U'º', code));
  EXPECT_EQ(code, 0x5F);
  EXPECT_TRUE(g3.CodeOf(U'¡', code));
  EXPECT_EQ(code, 0xB0);
  EXPECT_FALSE(g3.CharacterOf(0x5E, character));
  EXPECT_TRUE(vc.Draws('^') && vc.Draws(0xAF) && g3.Draws(0xB0) && g3.Draws(' '));
  // The codes sit just outside what is drawn: 0xB0 follows vice city's last accepted code here,
  // 0xAF, and 0xB1 follows gta 3's 0xB0.
  EXPECT_FALSE(vc.Draws(0xB0) || vc.Draws(0x1F) || g3.Draws(0xB1) || g3.Draws(0x7F) || vc.Draws(0x0100));
  // Plain ASCII letters stand for themselves and have no row, so CharacterOf misses them.
  EXPECT_FALSE(g3.CharacterOf('A', character));
  EXPECT_FALSE(g3.CodeOf(U'ã', code));
}

TEST(GlyphTableTest, ParsesTheTabSeparatedForm) {
  // A byte order mark, comment and empty lines, CR LF, rows without a name, 16-bit codes.
  GlyphTable table;
  // The last row has no line end and must still be read; the 0xc1 row shows that lower-case hex
  // digits count.
  const Status parsed = GlyphTable::Parse(
      "\xEF\xBB\xBF# code\tcharacter\tname\r\n0xC0\t\xD0\x90\tCYRILLIC CAPITAL LETTER A\r\n\r\n0xc1\t\xD0\x91\n"
      "0x3042\t\xE3\x81\x82\tHIRAGANA LETTER A\n0x5E\t\xC2\xA1\tINVERTED EXCLAMATION MARK",
      "russian.tsv", table);
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  EXPECT_EQ(table.name(), "russian.tsv");
  char32_t character = 0;
  char16_t code = 0;
  EXPECT_TRUE(table.CharacterOf(0xC0, character));
  EXPECT_EQ(character, U'\u0410');
  EXPECT_TRUE(table.CharacterOf(0xC1, character));
  EXPECT_EQ(character, U'\u0411');
  EXPECT_TRUE(table.CodeOf(U'\u3042', code));
  EXPECT_EQ(code, 0x3042);
  EXPECT_FALSE(table.CharacterOf(0x9E, character));  // a table of its own replaces the European one
  EXPECT_TRUE(table.CharacterOf(0x5E, character));    // an ASCII sign's code may draw another sign
  EXPECT_EQ(character, U'¡');
}

TEST(GlyphTableTest, RefusesRowsItCannotUse) {
  const std::string kForm =
      ": expected CODE<TAB>CHARACTER<TAB>NAME, the code as 0x21 to 0xFFFF, the character in UTF-8";
  const std::string kAscii = ": letters, digits, the space and the controls stand for themselves, and characters up to "
                             "U+009F are ASCII or controls";
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"no tab", "# header\n0x80 \xC3\x80\n", "t.tsv:2" + kForm},
      {"code without 0x", "80\t\xC3\x80\n", "t.tsv:1" + kForm},
      {"code without digits", "0x\t\xC3\x80\n", "t.tsv:1" + kForm},
      {"code beyond 16 bits", "0x10000\t\xC3\x80\n", "t.tsv:1" + kForm},
      {"not a hex digit", "0x8G\t\xC3\x80\n", "t.tsv:1" + kForm},
      {"no character", "0x80\t\tNAME\n", "t.tsv:1" + kForm},
      {"two characters", "0x80\t\xC3\x80\xC3\x81\n", "t.tsv:1" + kForm},
      {"not UTF-8", "0x80\t\xC0\n", "t.tsv:1" + kForm},
      {"an ASCII letter's code", "0x41\t\xC3\x80\n", "t.tsv:1" + kAscii},
      {"a digit's code", "0x30\t\xC3\x80\n", "t.tsv:1" + kAscii},
      {"the space's code", "0x20\t\xC3\x80\n", "t.tsv:1" + kAscii},
      {"a control's code", "0x0A\t\xC3\x80\n", "t.tsv:1" + kAscii},
      {"an ASCII character", "0x80\tA\n", "t.tsv:1" + kAscii},
      {"a control character", "0x80\t\x01\n", "t.tsv:1" + kAscii},
      {"a control character beyond ASCII", "0x80\t\xC2\x85\n", "t.tsv:1" + kAscii},
      {"a code twice", "0x80\t\xC3\x80\n0x81\t\xC3\x81\n0x80\t\xC3\x82\n", "t.tsv:3: the code 0x80 is on line 1 already"},
      {"a character twice", "0x80\t\xC3\x80\n0x9A\t\xC3\xA4\n0xE4\t\xC3\xA4\n",
       "t.tsv:3: the character U+00E4 has a code on line 2 already"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GlyphTable table;
    const Status parsed = GlyphTable::Parse(c.text, "t.tsv", table);
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.message(), c.message);
  }
}

// Codes up to 0xFF take two digits and larger ones four, so 0x05 keeps its zero and 0x0100 is not
// cut to three digits.
TEST(GlyphTableTest, CodeNames) {
  EXPECT_EQ(CodeName(0x9E), "0x9E");
  EXPECT_EQ(CodeName(0x05), "0x05");
  EXPECT_EQ(CodeName(0x0100), "0x0100");
  EXPECT_EQ(CodeName(0xFFFF), "0xFFFF");
}

}  // namespace
}  // namespace lfx
