// A run asked to stop ends at its next safe point: the files saved before stay patched, the
// one it was working on and those after it stay as they were, and nothing half written is
// left.
#include <gtest/gtest.h>

#include <algorithm>

#include "run/gxt_file.h"
#include "run/apply_header.h"
#include "run/patch_run.h"
#include "support/gxt_bytes.h"
#include "support/store_text.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

const std::string kText = "C:\\game\\text\\";

std::string VcAmerican() { return MultiFile({{"MAIN", {{"A", "alpha"}, {"B", "beta"}}}, {"T1", {{"C", "gamma"}}}}); }
std::string VcFrench() { return MultiFile({{"MAIN", {{"A", "le alpha"}}}}); }

// One game folder with two text files and the app that patches them. A run rewrites the files, so
// each stop needs a World of its own.
struct World {
  World() {
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    app.fs.PutFile(kText + "american.gxt", VcAmerican());
    app.fs.PutFile(kText + "french.gxt", VcFrench());
  }
  // Questions are counted from 1, so a stop_at of 0 lets the run go to its end. The list touches
  // three tables of american, one of them new, and one table of french, which fixes how many
  // questions are asked.
  RunEnd Run(int stop_at) {
    app.control.StopAtQuestion(stop_at);
    app.state.Prepared.SetLines({"950", "VC", "PATH=C:\\game", "american.MAIN.A=changed", "american.T1.C=new",
                                 "american.T2.D=added", "french.MAIN.A=le changed"});
    EXPECT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
    return RunPatch(app.context);
  }
  TestApp app;
};

TEST(StopRequest, EveryMomentLeavesEachFileOldOrNew) {
  World complete;
  // The run without a stop gives the patched bytes to compare with and the number of questions to
  // go through.
  ASSERT_EQ(complete.Run(0), RunEnd::kCompleted);
  const std::string american = complete.app.File(kText + "american.gxt");
  const std::string french = complete.app.File(kText + "french.gxt");
  // before american's load, MAIN, T1, T2, its replace, before french's load, MAIN, its replace
  const int questions = complete.app.control.Questions();
  ASSERT_EQ(questions, 8);
  // Row k - 1 belongs to a stop at question k. Question 5 comes just before american is replaced,
  // so that file is still old; at question 6 it has been replaced and french is not yet loaded, so
  // american_new is true from there on.
  const struct {
    const char* stopped;
    bool american_new;
  } expected[] = {{"american.GXT was loaded", false}, {"american.GXT was saved", false},
                  {"american.GXT was saved", false},  {"american.GXT was saved", false},
                  {"american.GXT was replaced", false}, {"french.GXT was loaded", true},
                  {"french.GXT was saved", true},      {"french.GXT was replaced", true}};
  for (int k = 1; k <= questions; ++k) {
    SCOPED_TRACE(k);
    World world;
    EXPECT_EQ(world.Run(k), RunEnd::kFailed);
    const auto& case_ = expected[k - 1];
    ASSERT_FALSE(world.app.ui.boxes.empty());
    EXPECT_EQ(world.app.ui.boxes.back().text,
              std::string("Stopped on request before ") + case_.stopped + ": it is as it was. Patch aborted!");
    EXPECT_EQ(world.app.File(kText + "american.gxt"), case_.american_new ? american : VcAmerican());
    // french is old in every row, since even the last question comes before its replace.
    EXPECT_EQ(world.app.File(kText + "french.gxt"), VcFrench());
    // Neither temporary files nor the lock may outlive a stopped run.
    for (const std::string& path : world.app.fs.FilePaths()) {
      EXPECT_EQ(path.find(".lfx-"), std::string::npos) << path;
      EXPECT_EQ(path.find(".lock"), std::string::npos) << path;
    }
    const auto& log = world.app.ui.log;
    EXPECT_EQ(std::find(log.begin(), log.end(), "Finished."), log.end());
  }
  // The run asks 8 questions, so a stop set for the ninth is never reached and both files are
  // finished.
  World late;
  EXPECT_EQ(late.Run(questions + 1), RunEnd::kCompleted);
  EXPECT_EQ(late.app.File(kText + "french.gxt"), french);
}

// The list is sorted once, and each file is saved before the next is loaded.
TEST(StopRequest, TheStepsNameWhatTheMemoryWouldBeShortFor) {
  World world;
  ASSERT_EQ(world.Run(0), RunEnd::kCompleted);
  EXPECT_EQ(world.app.control.steps,
            (std::vector<std::string>{"sort the list", "load and patch american.GXT", "save american.GXT",
                                      "load and patch french.GXT", "save french.GXT"}));
}

TEST(StopRequest, ALongTableIsAskedBetweenItsLines) {
  World world;
  // The first two questions come before the load and at MAIN, so the third falls inside the table,
  // once 65536 of its 70000 lines are done.
  world.app.control.StopAtQuestion(3);
  std::vector<std::string> lines = {"950", "VC", "PATH=C:\\game"};
  // one key changed again and again: the table never grows full
  for (int i = 0; i < 70000; ++i) lines.push_back("american.MAIN.A=x" + std::to_string(i));
  world.app.state.Prepared.SetLines(lines);
  ASSERT_TRUE(ApplyHeader(world.app.context, world.app.state.Prepared).ok());
  // before the load, at MAIN, after 65536 lines of it
  EXPECT_EQ(RunPatch(world.app.context), RunEnd::kFailed);
  EXPECT_EQ(world.app.control.Questions(), 3);
  // Lines already patched when the stop comes never reach the disk.
  EXPECT_EQ(world.app.File(kText + "american.gxt"), VcAmerican());
}

}  // namespace
}  // namespace lfx
