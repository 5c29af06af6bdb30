/*
 * Checks what choosing a patch list does to the view. SelectFile loads the file into the app's
 * Patches, reads a version number from the first line and a game type from the second, and sets
 * the label and buttons from them. TestApp supplies the files and records message boxes. View and
 * Patches outlive a call, so a selection that fails midway leaves a mix of old and new values, and
 * the order of its steps shows in the results.
 */
#include "ui/file_selection.h"

#include <gtest/gtest.h>

#include "support/test_app.h"

namespace lfx {
namespace {

// Leading spaces are skipped but trailing ones are an error. Decimal input must fit a signed
// 32-bit value, while hex input may fill all 32 bits, so $FFFFFFFF gives -1 and $100000000 is
// refused. A sign before "$" is refused too.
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
    // No case expects 12345, so a conversion that reports success without writing is caught.
    int32_t value = 12345;
    EXPECT_EQ(ConvertInteger(c.text, value), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(FileSelection, LabelExamples) {
  // Buttons need both a known type, matched by case, and a supported version. The number is shown
  // as thousandths: 950 gives 0.95, while unsupported 951 gives 0.951 with a note. An unknown type
  // disables the buttons even with a supported version.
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
  // The label must show a point whichever separator is passed.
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
      // An unknown type or unsupported version is told by the label alone, without a message box.
      EXPECT_TRUE(app.ui.boxes.empty());
    }
  }
}

TEST(FileSelection, FailuresKeepWhatEarlierStepsChanged) {
  TestApp app;
  app.fs.PutFile("C:\\good.skr", "950\r\nVC\r\nf.t.k=x\r\n");
  app.fs.PutFile("C:\\one.skr", "950\r\n");
  app.fs.PutFile("C:\\trailing.skr", "950 \r\nG3\r\n");
  FileSelectionView view;
  SelectFile(app.context, "C:\\good.skr", '.', view);
  ASSERT_TRUE(view.buttons_enabled);

  // Path and Patches are replaced before the missing type line is noticed; label and buttons still
  // come from good.skr.
  SelectFile(app.context, "C:\\one.skr", '.', view);
  EXPECT_EQ(view.path, "C:\\one.skr");
  EXPECT_EQ(view.info, "Type: gta vice city\rVersion: 0.95");
  EXPECT_TRUE(view.buttons_enabled);
  EXPECT_EQ(app.state.Patches.Lines(), std::vector<std::string>{"950"});
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].caption, "gta Lingofix");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
  EXPECT_EQ(app.ui.boxes[0].text,
            "\"C:\\one.skr\" is not a patch list: it holds one line only, and a list begins with a version line and "
            "a type line.");

  // The type is shown before the version is converted, so the label loses its version line and the
  // buttons stay enabled.
  SelectFile(app.context, "C:\\trailing.skr", '.', view);
  EXPECT_EQ(view.info, "Type: gta 3");
  EXPECT_TRUE(view.buttons_enabled);
  ASSERT_EQ(app.ui.boxes.size(), 2u);
  EXPECT_EQ(app.ui.boxes[1].text, "'950 ' is not a valid integer value");

  app.fs.PutFile("C:\\empty.skr", "");
  SelectFile(app.context, "C:\\empty.skr", '.', view);
  ASSERT_EQ(app.ui.boxes.size(), 3u);
  EXPECT_EQ(app.ui.boxes[2].text,
            "\"C:\\empty.skr\" is not a patch list: the file is empty, and a list begins with a version line and a "
            "type line.");
  // With this box removed two remain, so the count of 3 below proves that the vanished file opened
  // one.
  app.ui.boxes.pop_back();

  SelectFile(app.context, "C:\\vanished.skr", '.', view);
  EXPECT_EQ(view.info, "Type: gta 3");
  EXPECT_TRUE(app.state.Patches.Lines().empty());
  EXPECT_EQ(app.ui.boxes.size(), 3u);
}

// Two header lines are enough, even with no entries and no line end after the type.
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
