/*
 * Drives the file selection from its parts up to the whole step: the integer conversion, the
 * label, the quoting of refused lines and SelectFile itself. SelectFile runs on a TestApp, whose
 * in-memory files supply the list and whose recorded boxes show what the user would have seen. The
 * results are read from two places, the view for what the window shows and the state's Patches for
 * what is loaded, and both have to agree after a refusal.
 */
#include "app/file_selection.h"
#include "skr/version_line.h"

#include <gtest/gtest.h>

#include "support/test_app.h"

namespace lfx {
namespace {

// Hexadecimal digits fill the 32 bits as a pattern, so "$FFFFFFFF" is -1, while "$100000000" needs
// a 33rd bit and fails. "$3B6" is 3*256 + 11*16 + 6 = 950. Blanks are accepted in front but not
// behind, and a sign cannot stand before a prefix.
TEST(FileSelection, IntegerConversion) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"950", true, 950},       {"  950", true, 950},   {"950 ", false, 0},      {"", false, 0},
      {"$3B6", true, 950},      {"x3b6", true, 950},    {"0x3B6", true, 950},    {"0X3b6", true, 950},
      {"-5", true, -5},         {"+7", true, 7},        {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN},                {"-", false, 0},
      {"$", false, 0},          {"9a", false, 0},       {"$FFFFFFFF", true, -1}, {"$100000000", false, 0},
      {"-$5", false, 0},        {" ", false, 0},
  };
  for (const Case& c : cases) {
    // A start value that no row expects, so a conversion that reports success without storing a
    // number is noticed.
    int32_t value = 12345;
    EXPECT_EQ(ConvertInteger(c.text, value), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(value, c.value) << c.text;
  }
}

// A supported version shows two decimals and an unsupported one three, as with 950 and 960. The
// buttons need a supported version and a known type together; the type is compared with its case,
// so "vc" is unknown.
TEST(FileSelection, LabelExamples) {
  struct Case {
    const char* version;
    const char* type;
    const char* info;
    bool enabled;
  } cases[] = {
      {"950", "VC", "Type: gta vice city\rVersion: 0.95", true},
      {"920", "G3", "Type: gta 3\rVersion: 0.92", true},
      {"950", "III", "Type: unknown\rVersion: 0.95", false},
      {"960", "G3", "Type: gta 3\rVersion: 0.960 (unsupported)", false},
      {"1000", "VC", "Type: gta vice city\rVersion: 1.000 (unsupported)", false},
      {"0", "VC", "Type: gta vice city\rVersion: 0.000 (unsupported)", false},
      {"-5", "G3", "Type: gta 3\rVersion: -0.005 (unsupported)", false},
      {"951", "VC", "Type: gta vice city\rVersion: 0.951 (unsupported)", false},
      {"919", "VC", "Type: gta vice city\rVersion: 0.919 (unsupported)", false},
      {"930", "vc", "Type: unknown\rVersion: 0.93", false},
      {"  940", "VC", "Type: gta vice city\rVersion: 0.94", true},
      {"$3B6", "VC", "Type: gta vice city\rVersion: 0.95", true},
  };
  // Both separators run against the same expected label, which has a point in it.
  for (char separator : {'.', ','}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.version) + " " + separator);
      TestApp app;
      app.fs.PutFile("C:\\lists\\a.skr", std::string(c.version) + "\r\n" + c.type + "\r\n");
      FileSelectionView view;
      SelectFile(app.context, "C:\\lists\\a.skr", separator, view);
      EXPECT_EQ(view.info, c.info);
      EXPECT_EQ(view.buttons_enabled, c.enabled);
      EXPECT_EQ(view.path, "C:\\lists\\a.skr");
      // An unsupported version or unknown type is told by the label alone, without a box.
      EXPECT_TRUE(app.ui.boxes.empty());
    }
  }
}

// A good list is loaded first, so that the refusal has a label, enabled buttons and loaded lines
// to clear away.
TEST(FileSelection, RefusedFileLeavesNoListLoaded) {
  struct Case {
    const char* name;
    std::string data;  // absent from the disk when "-"
    const char* box;
  } cases[] = {
      {"one line", "950\r\n",
       "\"C:\\bad.skr\" is not a patch list: it holds one line only, and a list begins with a version line and a "
       "type line."},
      {"empty", "",
       "\"C:\\bad.skr\" is not a patch list: the file is empty, and a list begins with a version line and a type "
       "line."},
      {"trailing blank", "950 \r\nG3\r\n",
       "\"C:\\bad.skr\" is not a patch list: its first line '950 ' is not a version number."},
      {"binary, cut at its first line break", std::string("j7\xFD'\xE7\x01\x88\x7F\x7E\r\nVC\r\n"),
       "\"C:\\bad.skr\" is not a patch list: its first line 'j7\\xFD'\\xE7\\x01\\x88\\x7F~' is not a version "
       "number."},
      {"long first line", std::string(40, 'a') + "\tb\r\nVC\r\n",
       "\"C:\\bad.skr\" is not a patch list: its first line, which begins 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', is "
       "not a version number."},
      {"missing", "-", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp app;
    app.fs.PutFile("C:\\good.skr", "950\r\nVC\r\nf.t.k=x\r\n");
    if (c.data != "-") app.fs.PutFile("C:\\bad.skr", c.data);
    FileSelectionView view;
    SelectFile(app.context, "C:\\good.skr", '.', view);
    ASSERT_TRUE(view.buttons_enabled);

    SelectFile(app.context, "C:\\bad.skr", '.', view);
    EXPECT_EQ(view.path, "C:\\bad.skr");
    EXPECT_EQ(view.info, "");
    EXPECT_FALSE(view.buttons_enabled);
    // Nothing of the earlier good list may stay behind either, since the path now names the
    // refused file.
    EXPECT_EQ(app.state.Patches.Count(), 0);
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_EQ(app.ui.boxes[0].caption, "gta Lingofix");
    EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
    // A null box marks the missing file, for which just the beginning of the message is compared.
    if (c.box) EXPECT_EQ(app.ui.boxes[0].text, c.box);
    else EXPECT_EQ(app.ui.boxes[0].text.rfind("Cannot open file \"C:\\bad.skr\". ", 0), 0u) << app.ui.boxes[0].text;

    // The next good file is taken as if nothing had been refused.
    SelectFile(app.context, "C:\\good.skr", '.', view);
    EXPECT_TRUE(view.buttons_enabled);
    EXPECT_EQ(view.info, "Type: gta vice city\rVersion: 0.95");
    // The count includes the version line and the type line: two header lines and one entry.
    EXPECT_EQ(app.state.Patches.Count(), 3);
  }
}

// The limit of 32 counts bytes of the line, not of its escaped form. In the last row 31 letters
// leave room for one byte, so the two-byte character is cut and \xC3 alone is shown. The row with
// a zero byte gives its length, 6, because the literal would otherwise end at once.
TEST(FileSelection, QuotedLineShowsPrintableAsciiOnly) {
  struct Case {
    std::string line;
    const char* quoted;
  } cases[] = {
      {"", "''"},
      {"950", "'950'"},
      {std::string("\x00\x1F \x7E\x7F\xFF", 6), "'\\x00\\x1F ~\\x7F\\xFF'"},
      {std::string(32, 'x'), "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'"},
      {std::string(31, 'x') + "\xC3\xA9", "'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\\xC3'"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedLine(c.line), c.quoted) << c.line;
}

// The two header lines are enough here, without an entry or a line break at the end.
TEST(FileSelection, TwoLineListIsUsable) {
  TestApp app;
  app.fs.PutFile("C:\\a.skr", "940\r\nG3");
  FileSelectionView view;
  SelectFile(app.context, "C:\\a.skr", '.', view);
  EXPECT_TRUE(view.buttons_enabled);
  EXPECT_EQ(view.info, "Type: gta 3\rVersion: 0.94");
}

}  // namespace
}  // namespace lfx
