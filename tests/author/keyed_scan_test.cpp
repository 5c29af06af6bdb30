// The check of a list whose lines all name their file, table and key, looked at in stretches on
// helpers, says exactly what the walk in the run's order says without them: the same lines in
// the same order, the same summary and status, with and without the game's files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "author/list_report.h"
#include "support/gxt_bytes.h"
#include "support/helpers_in_line.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

const char kListPath[] = "C:\\work\\list.skr";

struct Checked {
  std::vector<std::string> log;
  int status = -1;
};

// With `helpers` helpers (0: no side work, the walk in order), every size worth a task.
Checked Check(const std::string& list, int helpers, bool with_game, bool quiet = false) {
  TestApp app;
  HelpersInLine side(helpers);
  if (helpers > 0) app.services.side_work = &side;
  app.fs.PutFile(kListPath, list);
  app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  app.fs.PutFile("C:\\game\\text\\american.gxt",
                 MultiFile({{"MAIN", {{"A", "alpha"}, {"HID", "hidden"}}}, {"T1", {{"C", "gamma"}}}}));
  Checked checked;
  checked.status = CheckListReport(app.context, kListPath, with_game ? "C:\\game" : std::string(), quiet);
  checked.log = app.ui.log;
  return checked;
}

std::string List(const std::vector<std::string>& lines) {
  std::string text = "950\r\nVC\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Lines whose findings fall at the front, the back and between the stretches of two to five
// helpers: each kind of finding a whole line can have, keys given twice in stretches apart
// (once through another case of the file's name), tables first named late in the list.
std::vector<std::string> FindingsAllOver() {
  return {
      "american.T2.Z=last of its table in the run's order",  // 3
      "american.MAIN.HID=main gives it",                     // 4
      "american.T1.B=odd ~ tilde",                           // 5
      "american.t3.K=small letters in the table",            // 6
      "american.T1.k=small letters in the key",              // 7
      "american.T1.=the key is empty",                       // 8
      "american.TOOLONGNAME.K=too long a table",             // 9
      "American.T1.B=another case of the file",              // 10
      "american.T1.B=odd ~ tilde",                           // 11: alike, written later
      "PATH=x.T1.K=an option line read as an entry",         // 12
      "american.MAINX.K=never found",                        // 13
      "american.T1.KEYTOOLONG=too long a key",               // 14
      "american.T2.A=" + std::string(200, 'x'),              // 15
      "american.T2.HID=hidden by the list's MAIN",           // 16
      "american.T1.HID=also hidden",                         // 17
      "american.T1.B=a",                                     // 18: sorts first of its key
      "american.T1.C=changes the file's key",                // 19
      "american.T4.A=caf\xE9",                              // 20
      "american.T1.B=odd ~ tilde",                           // 21
  };
}

// Those lines that a game folder of american.gxt takes without errors.
std::vector<std::string> ForTheGame() {
  std::vector<std::string> lines;
  for (const std::string& line : FindingsAllOver()) {
    bool refused = false;
    for (const char* part : {"TOOLONG", "MAINX", "American", "PATH="}) refused = refused || line.find(part) != std::string::npos;
    if (!refused) lines.push_back(line);
  }
  return lines;
}

TEST(KeyedScanTest, StretchesSayWhatTheWalkInOrderSays) {
  const std::vector<std::string> all = FindingsAllOver();
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool with_game;
    bool quiet;
  };
  const std::vector<std::string> without_errors = ForTheGame();
  const std::vector<Case> cases = {
      {"errors and warnings", all, false, false},
      {"errors, quiet", all, false, true},
      {"with the game, which errors skip", all, true, false},
      {"with the game", without_errors, true, false},
      {"with the game, quiet", without_errors, true, true},
      {"one line", {"american.T1.b=x"}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked walked = Check(List(c.lines), 0, c.with_game, c.quiet);
    if (!c.quiet) ASSERT_FALSE(walked.log.empty());
    for (int helpers = 1; helpers <= 6; ++helpers) {
      SCOPED_TRACE(helpers);
      const Checked split = Check(List(c.lines), helpers, c.with_game, c.quiet);
      EXPECT_EQ(split.log, walked.log);
      EXPECT_EQ(split.status, walked.status);
    }
  }
}

// What the cases above compare is what the check should say, not two alike mistakes.
TEST(KeyedScanTest, StretchesFindEachKindInLineOrder) {
  const Checked split = Check(List(ForTheGame()), 3, true, false);
  EXPECT_EQ(split.status, 0);
  std::string all;
  for (const std::string& line : split.log) all += line;
  const std::vector<std::string> in_order = {
      "list.skr:5: warning: the text has an odd number of ~",
      "list.skr:5: warning: replaced by line 16, whose text sorts last",
      "list.skr:6: warning: the table name t3 is not in capitals",
      "list.skr:7: warning: the key k is not in capitals",
      "list.skr:8: warning: the key is empty",
      "list.skr:9: warning: the text has an odd number of ~",
      "list.skr:9: warning: replaced by line 16, whose text sorts last",
      "list.skr:10: warning: the text has 200 characters",
      "list.skr:10: warning: the key A is added to T2, and MAIN of american.gxt holds it",
      "list.skr:11: warning: the key HID is added to T2, and line 4 gives it to MAIN",
      "list.skr:12: warning: the key HID is added to T1, and line 4 gives it to MAIN",
      "list.skr:13: warning: replaced by line 16, whose text sorts last",
      "list.skr:15: warning: character 0xE9 is not drawn",
      "list.skr:15: warning: the key A is added to T4, and MAIN of american.gxt holds it",
      "list.skr:16: warning: the text has an odd number of ~",
      "1 file, 5 tables, 2 keys to change, 9 keys to add, 15 warnings",
  };
  size_t from = 0;
  for (const std::string& expected : in_order) {
    const size_t at = all.find(expected, from);
    EXPECT_NE(at, std::string::npos) << expected;
    if (at != std::string::npos) from = at;
  }
}

// A line that takes its file, table or key from the line in front of it leaves the scan to
// the walk in order, wherever it stands.
TEST(KeyedScanTest, ACarriedFieldAnywhereLeavesTheScanToTheWalk) {
  const std::vector<std::string> all = FindingsAllOver();
  for (size_t at : {size_t{0}, all.size() / 2, all.size()}) {
    SCOPED_TRACE(at);
    std::vector<std::string> lines = all;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "a text of no key");
    const Checked walked = Check(List(lines), 0, false);
    const Checked split = Check(List(lines), 3, false);
    EXPECT_EQ(split.log, walked.log);
    EXPECT_EQ(split.status, walked.status);
    std::string joined;
    for (const std::string& line : split.log) joined += line;
    EXPECT_NE(joined.find("the line has no key of its own"), std::string::npos);
  }
}

}  // namespace
}  // namespace lfx
