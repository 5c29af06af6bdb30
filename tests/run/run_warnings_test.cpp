// Warnings a run gives without stopping.
#include <gtest/gtest.h>

#include "run/apply_header.h"
#include "run/list_warnings.h"
#include "run/patch_run.h"
#include "support/gxt_bytes.h"
#include "support/store_text.h"
#include "support/test_app.h"

namespace lfx {
namespace {

TEST(RunWarningsTest, ATextTooLongToShowIsWarnedOfAndStillWritten) {
  TestApp app;
  app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  app.fs.PutFile("C:\\game\\text\\american.gxt", testing_bytes::MultiFile({{"MAIN", {{"A", "alpha"}}}}));
  app.state.Prepared.SetLines({"950", "VC", "PATH=C:\\game", "QUIET=1", "american.MAIN.A=" + std::string(255, 'a'),
                               "american.MAIN.L=" + std::string(256, 'l')});
  ASSERT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
  EXPECT_EQ(RunPatch(app.context), RunEnd::kCompleted);
  // A quiet run shows no progress, but still the warning.
  EXPECT_EQ(app.ui.log, (std::vector<std::string>{
                            "warning: the text of american.MAIN.L has 256 characters; the games show at most 255"}));
  EXPECT_EQ(DescribeGxt(app.File("C:\\game\\text\\american.gxt")),
            "MAIN.A=" + std::string(255, 'a') + "\nMAIN.L=" + std::string(256, 'l') + "\n");
}

// Before a run patches, the list's own warnings go to the log with their lines, as the program
// finds them: every one on the console, or those that put wrong text into the game; none in
// the Windows program (its fixed size has no room yet) and none for a standalone patcher's
// list, which has no name.
TEST(RunWarningsTest, TheListsOwnWarningsComeFirstAsEachProgramFindsThem) {
  const std::string list = "950\r\nVC\r\nQUIET=1\r\namerican.MAIN.A=caf\xE9\r\namerican.MAIN.A=b\r\namerican.main.K=~\r\n";
  const std::string undrawn = "l.skr:4: warning: character 0xE9 is not drawn by gta vice city's fonts (0x20 to 0xBB); "
                              "lists carry the games' glyph codes, not Latin-1";
  const std::string replaced = "l.skr:5: warning: replaced by line 4, whose text sorts last";
  const std::string table = "l.skr:6: warning: the table name main is not in capitals, and the games compare names byte "
                            "by byte: write MAIN";
  const std::string tilde = "l.skr:6: warning: the text has an odd number of ~: the games read a ~ token up to the next "
                            "~, past the end of this text";
  const struct {
    const char* name;
    decltype(Services::list_warnings) finds;
    std::string list_name;
    std::vector<std::string> log;
  } cases[] = {
      {"console", &ListWarnings, "l.skr", {undrawn, replaced, table, tilde}},
      {"the wrong text only", &WrongTextWarnings, "l.skr", {undrawn, table}},
      {"Windows program", nullptr, "l.skr", {}},
      {"standalone patcher", &ListWarnings, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp app;
    app.services.list_warnings = c.finds;
    app.state.ListName = c.list_name;
    PatchList loaded;
    loaded.SetText(list);
    WarnOfList(app.context, loaded);
    EXPECT_EQ(app.ui.log, c.log);
    EXPECT_TRUE(app.ui.boxes.empty());
  }
}

}  // namespace
}  // namespace lfx
