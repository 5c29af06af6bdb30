#include "author/po_import.h"

#include <gtest/gtest.h>

#include "support/helpers_in_line.h"


namespace lfx {
namespace {

// A file of a few megabytes, with faults in several of its parts: read in parts it gives the
// lines and the errors, at their lines, that it gives read whole.
TEST(PoImportTest, ReadInPartsAsReadWhole) {
  std::string po = "msgid \"\"\nmsgstr \"\"\n\"Language: es\\n\"\n\n";
  std::vector<uint32_t> faulty_lines;
  uint32_t line = 5;
  for (int i = 0; i < 60000; ++i, line += 4) {
    const std::string key = "K" + std::to_string(i);
    std::string text = "texto n\xC3\xBA" "mero " + std::to_string(i) + " ~1~ con un poco m\xC3\xA1s de relleno";
    if (i % 15000 == 7) {
      text = "sin n\xC3\xBAmero";  // the placeholder lost
      faulty_lines.push_back(line + 2);
    }
    po += "msgctxt \"T" + std::to_string(i % 3) + "." + key + "\"\nmsgid \"number ~1~\"\nmsgstr \"" + text +
          "\"\n" + (i % 2 ? "\n" : "\r\n");
  }
  ASSERT_GT(po.size(), size_t{5} << 20);
  const SharedBytes bytes = ShareBytes(po);
  const GlyphTable glyphs = GlyphTable::European(true);
  PoImport whole, parts;
  ImportPo(bytes, "in.po", "spanish", true, glyphs, nullptr, whole);
  HelpersInLine side(3);
  ImportPo(bytes, "in.po", "spanish", true, glyphs, nullptr, parts, &side);
  // A build in one thread has no helpers and reads the file in one part.
  EXPECT_EQ(parts.parts.size(), HelpersOf(&side) > 0 ? 4u : 1u);
  ASSERT_EQ(whole.errors.size(), faulty_lines.size());
  for (size_t i = 0; i < faulty_lines.size(); ++i) {
    EXPECT_EQ(whole.errors[i].rfind("in.po:" + std::to_string(faulty_lines[i]) + ": error: the translation has 0", 0), 0u)
        << whole.errors[i];
  }
  EXPECT_EQ(parts.errors, whole.errors);
  ASSERT_EQ(parts.lines.size(), 60000 - faulty_lines.size());
  EXPECT_EQ(std::vector<std::string_view>(parts.lines.begin(), parts.lines.end()), whole.lines);
  EXPECT_EQ(whole.lines[0], "spanish.T0.K0=texto n\xAAmero 0 ~1~ con un poco m\x98s de relleno");
}

}  // namespace
}  // namespace lfx
