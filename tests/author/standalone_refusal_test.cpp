// The builder checks the list as every run would before it writes a patcher.
#include <gtest/gtest.h>

#include <algorithm>

#include "author/list_errors.h"
#include "app/command_line.h"
#include "author/standalone_builder.h"
#include "support/test_app.h"

namespace lfx {
namespace {

const std::string kExe = "C:\\prog\\lingofix.exe";

TEST(StandaloneRefusal, AListWithErrorsGetsNoPatcher) {
  const struct {
    const char* list;
    const char* first_error;
    int errors;
    const char* more = "";  // the other errors the box names, each behind "\r"
  } cases[] = {
      {"950\r\nG3\r\namerican.MAIN.A=x\r\namerican.T1.B=y\r\n", "list.skr:4: error: A gta 3 list can only change the table MAIN.", 1},
      {"950\r\nVC\r\namerican.TOOLONG8.K=x\r\namerican.MAINX.K=y\r\n",
       "list.skr:3: error: A table name has 1 to 7 characters.", 2,
       "\rlist.skr:4: error: gta vice city never finds a table whose name begins with MAIN."},
      {"950\r\nVC\r\nASK=1\r\nQUIET=1\r\namerican.MAIN.A=x\r\n",
       "list.skr:3: error: ASK=1 and QUIET=1 together: a quiet patcher cannot ask (\"Invalid checksum!\")", 1},
      {"950\r\nVC\r\nPATH=..\\\r\n", "list.skr:3: error: the list holds no entries", 1},
      {"950\r\nVC\r\nC:\\windows\\win.MAIN.A=x\r\n", "list.skr:3: error: \"C:\\windows\\win\" is not a plain GXT file name.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    TestApp app;
    app.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
    app.state.Patches.SetText(c.list);
    int errors = 0;
    EXPECT_EQ(FirstListError(app.state.Patches, "list.skr", errors), c.first_error);
    EXPECT_EQ(errors, c.errors);
    const auto before = app.fs.FilePaths();
    EXPECT_FALSE(BuildStandalone(app.context, StandaloneOptions(), kExe, "list.skr"));
    EXPECT_EQ(app.fs.FilePaths(), before);
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_EQ(app.ui.boxes[0].caption, "LFX Standalone");
    EXPECT_EQ(app.ui.boxes[0].owner, Owner::kMainWindow);
    EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
    EXPECT_EQ(app.ui.boxes[0].text,
              std::string("No standalone patcher was created: every run of it would refuse the list.\r\r") + c.first_error +
                  c.more);
  }
}

// Warnings that would put wrong text into every player's game stop the build unless the
// author says it is meant; the others are shown and the patcher is built.
TEST(StandaloneRefusal, WrongTextWarningsStopTheBuildUnlessMeant) {
  const std::string wrong_byte = "950\r\nVC\r\namerican.MAIN.A=caf\xE9\r\n";
  const std::string lower_table = "950\r\nVC\r\namerican.main.A=x\r\n";
  const std::string utf8 = "950\r\nVC\r\namerican.MAIN.A=caf\xC3\xA9\r\n";
  // a key named twice, an option line among the entries, an odd number of ~, a key in small letters
  const std::string harmless = "950\r\nVC\r\namerican.MAIN.A=a~\r\namerican.MAIN.A=b\r\nASK=1\r\namerican.MAIN.k=c\r\n";
  const struct {
    const char* name;
    std::string list;
    WrongText wrong_text;
    std::vector<bool> answers;  // to the question, in order
    bool built;
    std::string first_wrong;  // the warning the refusal or the question names
  } cases[] = {
      {"undrawn byte, refused", wrong_byte, WrongText::kRefuse, {}, false,
       "list.skr:3: warning: character 0xE9 is not drawn by gta vice city's fonts (0x20 to 0xBB); lists carry the "
       "games' glyph codes, not Latin-1"},
      {"undrawn byte, forced", wrong_byte, WrongText::kBuild, {}, true, ""},
      {"undrawn byte, asked and answered No", wrong_byte, WrongText::kAsk, {false}, false,
       "list.skr:3: warning: character 0xE9 is not drawn by gta vice city's fonts (0x20 to 0xBB); lists carry the "
       "games' glyph codes, not Latin-1"},
      {"undrawn byte, asked and answered Yes", wrong_byte, WrongText::kAsk, {true}, true,
       "list.skr:3: warning: character 0xE9 is not drawn by gta vice city's fonts (0x20 to 0xBB); lists carry the "
       "games' glyph codes, not Latin-1"},
      {"table name in small letters", lower_table, WrongText::kRefuse, {}, false,
       "list.skr:3: warning: the table name main is not in capitals, and the games compare names byte by byte: "
       "write MAIN"},
      {"UTF-8 look", utf8, WrongText::kRefuse, {}, false,
       "list.skr:3: warning: the list looks UTF-8 encoded (0xC3 0xA9 here is one character): the games read each "
       "byte as a glyph code; lists are 8-bit text: convert the list with lingofix --from-utf8 --vc list.skr OUT.skr"},
      {"harmless warnings", harmless, WrongText::kRefuse, {}, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp app;
    app.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
    app.state.Patches.SetText(c.list);
    for (bool answer : c.answers) app.ui.AnswerQuestion(answer);
    int errors = 0;
    EXPECT_EQ(FirstListError(app.state.Patches, "list.skr", errors), "");
    std::string refused;
    EXPECT_EQ(BuildStandalone(app.context, StandaloneOptions(), kExe, "list.skr", ExistingOutput::kAsk, 0, c.wrong_text, false,
                              &refused),
              c.built);
    EXPECT_EQ(app.fs.IsFile("C:\\work\\gxtpatch.exe"), c.built);
    // Every warning is in the log, the one that stops the build among them.
    EXPECT_FALSE(app.ui.log.empty());
    if (!c.first_wrong.empty()) EXPECT_NE(std::find(app.ui.log.begin(), app.ui.log.end(), c.first_wrong), app.ui.log.end());
    EXPECT_EQ(app.ui.questions.size(), c.answers.size());
    if (!c.answers.empty() && !app.ui.questions.empty()) {
      EXPECT_EQ(app.ui.questions[0].text, "The list would put wrong text into every player's game:\r\r" + c.first_wrong +
                                              "\r\rCreate the standalone patcher anyway?");
    }
    // The author who answered No needs no word on it; the console says its refusal itself,
    // naming the warning it is given.
    EXPECT_EQ(refused, c.built || c.wrong_text != WrongText::kRefuse ? "" : c.first_wrong);
    ASSERT_EQ(app.ui.boxes.size(), c.built ? 1u : 0u);
    if (c.built) EXPECT_EQ(app.ui.boxes[0].icon, Icon::kInformation);
  }
  // The harmless list's warnings, in the check's words and its line order.
  TestApp app;
  app.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
  app.state.Patches.SetText(harmless);
  EXPECT_TRUE(BuildStandalone(app.context, StandaloneOptions(), kExe, "l"));
  EXPECT_EQ(app.ui.log, (std::vector<std::string>{
                            "l:3: warning: the text has an odd number of ~: the games read a ~ token up to the next ~, "
                            "past the end of this text",
                            "l:3: warning: replaced by line 4, whose text sorts last",
                            "l:6: warning: the key k is not in capitals, and the games compare names byte by byte: write K"}));
}

TEST(StandaloneRefusal, TheBoxNamesTwelveErrorsAndCountsTheRest) {
  TestApp app;
  app.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
  std::string list = "950\r\nG3\r\n";
  for (int i = 0; i < 15; ++i) list += "american.T" + std::to_string(i) + ".K=x\r\n";
  app.state.Patches.SetText(list);
  EXPECT_FALSE(BuildStandalone(app.context, StandaloneOptions(), kExe, "list.skr"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  std::string expected = "No standalone patcher was created: every run of it would refuse the list.\r";
  for (int line = 3; line < 15; ++line) expected += "\rlist.skr:" + std::to_string(line) + ": error: A gta 3 list can only change the table MAIN.";
  EXPECT_EQ(app.ui.boxes[0].text, expected + "\r... and 3 more errors");
}

// A run meets line 4 first (it sorts the lines), but the checker prints in the list's order.
TEST(StandaloneRefusal, TheFirstErrorInTheListsLineOrderIsQuoted) {
  PatchList list;
  list.SetText("950\r\nG3\r\nb.T1.K=x\r\na.T1.K=x\r\na.T1.K=x\r\n");
  int errors = 0;
  EXPECT_EQ(FirstListError(list, "l", errors), "l:3: error: A gta 3 list can only change the table MAIN.");
  EXPECT_EQ(errors, 3);
}

}  // namespace
}  // namespace lfx
