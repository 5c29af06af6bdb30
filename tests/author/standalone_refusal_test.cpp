// The builder checks the list as every run would before it writes a patcher.
#include <gtest/gtest.h>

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
  } cases[] = {
      {"950\r\nG3\r\namerican.MAIN.A=x\r\namerican.T1.B=y\r\n", "list.skr:4: error: A gta 3 list can only change the table MAIN.", 1},
      {"950\r\nVC\r\namerican.TOOLONG8.K=x\r\namerican.MAINX.K=y\r\n",
       "list.skr:3: error: A table name has 1 to 7 characters.", 2},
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
              std::string("No standalone patcher was created: every run of it would refuse the list.\r\r") + c.first_error);
  }
}

TEST(StandaloneRefusal, WarningsAloneAreNoReason) {
  TestApp app;
  app.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
  // a character the fonts lack, a key named twice, an option line among the entries
  app.state.Patches.SetText("950\r\nVC\r\namerican.MAIN.A=caf\xE9\r\namerican.MAIN.A=b\r\nASK=1\r\n");
  int errors = 0;
  EXPECT_EQ(FirstListError(app.state.Patches, "list.skr", errors), "");
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(BuildStandalone(app.context, StandaloneOptions(), kExe, "list.skr"));
  EXPECT_TRUE(app.fs.IsFile("C:\\work\\gxtpatch.exe"));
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
