// A dry run prints what a run would change and add, table by table in the file's order. With
// helpers the tables' rows are made a few at a time beside each other: the printout is the
// same byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/apply_header.h"
#include "run/patch_run.h"
#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

std::string Preview(const std::vector<std::string>& lines, bool helpers) {
  TestApp app;
  ScriptedSideWork side;
  if (helpers) app.services.side_work = &side;
  app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  std::vector<std::pair<std::string, std::vector<Entry>>> tables;
  for (const char* name : {"MAIN", "T1", "T2", "T3", "T4", "T5", "T6"}) {
    tables.push_back({name, {{"A", std::string(name) + " a"}, {"B", std::string(name) + " b"}}});
  }
  app.fs.PutFile("C:\\game\\text\\american.gxt", MultiFile(tables));
  std::vector<std::string> list = {"950", "VC", "PATH=C:\\game"};
  list.insert(list.end(), lines.begin(), lines.end());
  app.state.Prepared.SetLines(list);
  app.state.DryRun = true;
  EXPECT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
  EXPECT_EQ(RunPatch(app.context), RunEnd::kCompleted);
  std::string log;
  for (const std::string& line : app.ui.log) log += line + "\n";
  return log;
}

TEST(PreviewTest, WithHelpersPrintsAsInOneThread) {
  const std::vector<std::string> lines = {
      "american.MAIN.A=main changed", "american.T1.B=T1 b",  // the same text: no change
      "american.T2.A=two", "american.T2.A=two again",       // the last line wins
      "american.T3.C=added to three", "american.T5.B=five", "american.T6.A=six",
      "american.T6.D=added to six",   "american.T7.K=a new table",
  };
  const std::string in_one = Preview(lines, false);
  EXPECT_EQ(Preview(lines, true), in_one);
  EXPECT_NE(in_one.find("Would change in american.GXT:\n"
                        "MAIN\tA\tMAIN a -> main changed\n"
                        "T2\tA\tT2 a -> two again\n"
                        "T5\tB\tT5 b -> five\n"
                        "T6\tA\tT6 a -> six\n"
                        "Would add to american.GXT:\n"
                        "T3\tC\tadded to three\n"
                        "T6\tD\tadded to six\n"
                        "T7\tK\ta new table\n"),
            std::string::npos)
      << in_one;
  // Nothing to change prints so, with helpers too.
  const std::vector<std::string> same = {"american.T1.B=T1 b", "american.T4.A=T4 a"};
  EXPECT_EQ(Preview(same, true), Preview(same, false));
  EXPECT_NE(Preview(same, true).find("Nothing would change in american.GXT\n"), std::string::npos);
}

}  // namespace
}  // namespace lfx
