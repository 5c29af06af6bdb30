#include "author/po_export.h"

#include <gtest/gtest.h>

#include "support/helpers_in_line.h"
#include "support/test_sinks.h"

#include "gxt/gxt_format.h"
#include "support/gxt_bytes.h"

namespace lfx {
namespace {

// Tables made on helpers two groups at a time come out in the file's order, byte for byte as
// made in one thread; a unit without a glyph fails the whole file (its caller keeps nothing
// of it), and each such entry is named.
TEST(PoExportTest, TablesMadeOnHelpersComeInOrder) {
  using testing_bytes::Entry;
  std::vector<std::pair<std::string, std::vector<Entry>>> source_tables, translated_tables;
  for (int t = 0; t < 7; ++t) {
    std::vector<Entry> source, translated;
    for (int k = 0; k < 50; ++k) {
      const std::string key = "K" + std::to_string(k);
      source.push_back(Entry{key, "Text ~1~ of table " + std::to_string(t) + ", \"key\" " + std::to_string(k)});
      if (k % 7 != 3) translated.push_back(Entry{key, "Texto ~1~ de la tabla \x98 " + std::to_string(t)});
    }
    const std::string name = t == 0 ? "MAIN" : "T" + std::to_string(t);
    source_tables.emplace_back(name, source);
    translated_tables.emplace_back(name, translated);
  }
  TableStore source, translation;
  ASSERT_EQ(ReadGxt(testing_bytes::MultiFile(source_tables), source).error, GxtError::kNone);
  ASSERT_EQ(ReadGxt(testing_bytes::MultiFile(translated_tables), translation).error, GxtError::kNone);
  const GlyphTable glyphs = GlyphTable::European(true);
  PoHeader header;
  header.language = "es";
  Gathered alone, together;
  std::vector<std::string> errors;
  EXPECT_EQ(WritePo(source, &translation, true, glyphs, header, alone, errors), 350);
  HelpersInLine side(2);
  EXPECT_EQ(WritePo(source, &translation, true, glyphs, header, together, errors, &side), 350);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(together.bytes, alone.bytes);
  // Each table at its place once those in front of it are made: the same bytes, as many as
  // announced at least.
  Placed placed;
  EXPECT_EQ(WritePo(source, &translation, true, glyphs, header, placed, errors, &side), 350);
  EXPECT_EQ(placed.bytes, alone.bytes);
  EXPECT_GT(placed.expected, 0);
  EXPECT_LE(placed.expected, static_cast<int64_t>(alone.bytes.size()));
  // A build in one thread has no helpers and puts its bytes in order.
  EXPECT_EQ(placed.put, HelpersOf(&side) > 0 ? 0 : 8);
  EXPECT_EQ(placed.pieces, HelpersOf(&side) > 0 ? 8 : 0);  // the header and the seven tables
  EXPECT_NE(alone.bytes.find("msgctxt \"T6.K49\"\nmsgid \"Text ~1~ of table 6, \\\"key\\\" 49\"\nmsgstr \"Texto ~1~ de la "
                             "tabla \xC3\xA1 6\"\n"),
            std::string::npos);
  EXPECT_NE(alone.bytes.find("msgctxt \"T2.K3\"\nmsgid \"Text ~1~ of table 2, \\\"key\\\" 3\"\nmsgstr \"\"\n"),
            std::string::npos);
  EXPECT_LT(alone.bytes.find("msgctxt \"T5.K0\""), alone.bytes.find("msgctxt \"T6.K0\""));

  // 0xE9 is no glyph of vice city's font.
  translated_tables[3].second[4].text = "caf\xE9";
  translated_tables[6].second[0].text = "\xE9";
  TableStore faulty;
  ASSERT_EQ(ReadGxt(testing_bytes::MultiFile(translated_tables), faulty).error, GxtError::kNone);
  for (bool by_place : {false, true}) {
    Gathered gathered;
    Placed placed_faulty;
    errors.clear();
    EXPECT_EQ(WritePo(source, &faulty, true, glyphs, header, by_place ? static_cast<ByteSink&>(placed_faulty) : gathered,
                      errors, &side),
              -1);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("T3.K5: the translation's unit 0xE9 at character 4 has no glyph", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("T6.K0: the translation's unit 0xE9 at character 1", 0), 0u) << errors[1];
  }
}

TEST(PoExportTest, DatesAreTheCivilDatesOfTheirTimes) {
  const struct {
    int64_t seconds;
    const char* date;
  } cases[] = {
      {0, "1970-01-01 00:00+0000"},
      {951782400, "2000-02-29 00:00+0000"},          // a leap day of a year divisible by 400
      {1709251199, "2024-02-29 23:59+0000"},
      {4107542400, "2100-03-01 00:00+0000"},         // 2100 has no February 29
      {1798761599, "2026-12-31 23:59+0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(PoDate(c.seconds * 1000000000), c.date) << c.seconds;
}

TEST(PoExportTest, TheGamesFilesAndTheLanguagesOfTheirReleases) {
  const std::pair<const char*, const char*> pairs[] = {
      {"american", "en_US"}, {"french", "fr"}, {"german", "de"}, {"italian", "it"}, {"spanish", "es"}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(LanguageOfFile(pair.first), pair.second);
    EXPECT_EQ(FileOfLanguage(pair.second), pair.first);
  }
  EXPECT_EQ(LanguageOfFile("polish"), "");
  for (const char* code : {"es_ES", "es-MX", "es@euro", "es.UTF-8"}) EXPECT_EQ(FileOfLanguage(code), "spanish") << code;
  for (const char* code : {"en", "en_GB", "pl", "", "e"}) EXPECT_EQ(FileOfLanguage(code), "american") << code;
}

}  // namespace
}  // namespace lfx
