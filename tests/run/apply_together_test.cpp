// A long list of whole lines of one file has its tables applied side by side. Which lists take
// that way, how they are cut into tables, and that a run tells and writes the same either way,
// at every stop and on real threads.
#include "run/apply_together.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/gxt_file.h"
#include "run/apply_header.h"
#include "run/list_check.h"
#include "run/patch_run.h"
#include "platform/posix/posix_side_work.h"
#include "support/gxt_bytes.h"
#include "support/store_text.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;
using Lines = std::vector<std::string>;

const std::string kText = "C:\\game\\text\\";

std::string VcAmerican() {
  return MultiFile({{"MAIN", {{"A", "alpha"}, {"B", "beta"}}}, {"T1", {{"C", "gamma"}}}, {"T2", {{"D", "delta"}}}});
}

struct Game {
  explicit Game(SideWork* side) {
    app.services.side_work = side;
    app.state.GamePath = "C:\\game\\";  // for a check and a load without a run
    app.state.IsVC = true;
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    app.fs.PutFile(kText + "american.gxt", VcAmerican());
    app.fs.PutFile(kText + "french.gxt", MultiFile({{"MAIN", {{"A", "le alpha"}}}}));
  }
  RunEnd Run(Lines lines, int stop_at = 0) {
    app.control.StopAtQuestion(stop_at);
    lines.insert(lines.begin(), {"950", "VC", "PATH=C:\\game"});
    app.state.Prepared.SetLines(lines);
    EXPECT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
    return RunPatch(app.context);
  }
  // Everything a run leaves for the user to see.
  std::string Seen(RunEnd end) const {
    std::string seen = "end " + std::to_string(static_cast<int>(end)) + ", questions " +
                       std::to_string(app.control.Questions()) + "\n";
    for (const std::string& line : app.ui.log) seen += line + "\n";
    for (const auto& box : app.ui.boxes) seen += "[" + box.caption + "] " + box.text + "\n";
    for (const char* file : {"american.gxt", "french.gxt"}) seen += DescribeGxt(app.File(kText + file));
    return seen;
  }
  TestApp app;
};

struct Cut {
  const char* name;
  Lines lines;
  const char* tables;  // NAME begin-end store-index ... ; empty where the lines are not taken
};

// The list's lines as the run meets them after the load, sorted already.
TEST(ApplyTogetherTest, TakesOnlyWholeLinesOfTheLoadedFileTableByTable) {
  const std::string long_a(8, 'a');
  const Cut cuts[] = {
      {"tables in the file and a new one", {"american.MAIN.A=1", "american.MAIN.Z=2", "american.T1.C=3", "american.T9.X=4"},
       "MAIN 0-2 t0, T1 2-3 t1, T9 3-4 t3"},
      {"one table over every stretch", Lines(9, "american.T2.D=same"), "T2 0-9 t2"},
      {"a line that carries its key", {"american.MAIN.A=1", "american.MAIN.only a text", "american.T1.C=3"}, ""},
      {"a line that carries its table", {"american.MAIN.A=1", "american.T1.C=3", "american.Z=4"}, ""},
      {"a line of another file", {"american.MAIN.A=1", "american.T1.C=3", "french.MAIN.A=4"}, ""},
      {"another file within a stretch",
       {"french.MAIN.A=0", "american.MAIN.A=1", "american.MAIN.B=2", "american.T1.C=3", "american.T1.D=4",
        "american.T2.D=5", "american.T2.E=6", "american.T2.F=7"},
       ""},
      {"a table whose lines stand apart", {"american.MAIN.A=1", "american.T1.C=3", "american.MAIN.B=4"}, ""},
  };
  // A program built for one thread has no helpers, and this way of theirs drops out of it.
  if (ScriptedSideWork probe; HelpersOf(&probe) == 0) GTEST_SKIP() << "built for one thread";
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.name);
    ScriptedSideWork side;
    Game game(&side);
    game.app.state.Prepared.SetLines(cut.lines);
    ASSERT_TRUE(LoadGXT(game.app.context, "american"));
    for (const SharedBytes& buffer : game.app.state.Prepared.Buffers()) game.app.state.Store.Retain(buffer);
    const std::string before = DescribeStore(game.app.state.Store);
    std::vector<TableRun> tables;
    ListTables found;
    ASSERT_TRUE(CheckPatchList(game.app.context, game.app.state.Prepared, &found));
    const bool taken = ApplyTablesTogether(game.app.context, game.app.state.Prepared, found, "american", tables);
    std::string cut_into;
    for (const TableRun& run : tables) {
      cut_into += (cut_into.empty() ? "" : ", ") + std::string(run.name) + " " + std::to_string(run.begin) + "-" +
                  std::to_string(run.end) + " t" + std::to_string(run.table);
    }
    EXPECT_EQ(taken ? cut_into : std::string(), cut.tables);
    if (!taken) EXPECT_EQ(DescribeStore(game.app.state.Store), before) << "nothing applied";
  }
}

TEST(ApplyTogetherTest, NothingIsTakenWithoutHelpersOrForTooFewLines) {
  struct FewLines : ScriptedSideWork {
    int LinesWorthATask() const override { return 3; }
  } few;
  for (SideWork* side : {static_cast<SideWork*>(nullptr), static_cast<SideWork*>(&few)}) {
    Game game(side);
    game.app.state.Prepared.SetLines({"american.MAIN.A=1", "american.T1.C=3"});
    ASSERT_TRUE(LoadGXT(game.app.context, "american"));
    std::vector<TableRun> tables;
    ListTables found;
    ASSERT_TRUE(CheckPatchList(game.app.context, game.app.state.Prepared, &found));
    EXPECT_FALSE(ApplyTablesTogether(game.app.context, game.app.state.Prepared, found, "american", tables));
  }
}

// Lines of tables old and new, a text too long to show, and a table of more lines than come
// between two stop questions.
Lines MixedList() {
  Lines lines = {"french.MAIN.A=le changed", "american.MAIN.A=changed", "american.T1.NEW=added",
                 "american.T2.D=" + std::string(300, 'x'), "american.T9.X=new table"};
  for (int i = 0; i < 70000; ++i) lines.push_back("american.T3.K" + std::to_string(i % 9) + "=v" + std::to_string(i));
  return lines;
}

TEST(ApplyTogetherTest, EveryStopEndsAsInOneThread) {
  // The last file alone is whole lines of one file; a list of only it too.
  Lines one_file = MixedList();
  one_file.erase(one_file.begin());
  for (const Lines& lines : {MixedList(), one_file}) {
    for (int stop_at = 0; stop_at <= 9; ++stop_at) {
      SCOPED_TRACE(stop_at);
      ScriptedSideWork side;
      Game alone(nullptr), helped(&side);
      const RunEnd end = alone.Run(lines, stop_at);
      EXPECT_EQ(helped.Seen(helped.Run(lines, stop_at)), alone.Seen(end));
    }
  }
}

TEST(ApplyTogetherTest, LimitsEndAsInOneThread) {
  Lines full_table, too_many_tables;
  for (int i = 0; i < 16383; ++i) full_table.push_back("american.T1.K" + std::to_string(i) + "=" + std::string(i % 700, 'y'));
  full_table.push_back("american.T2.D=after the full table");
  for (int i = 0; i < 130; ++i) too_many_tables.push_back("american.N" + std::to_string(i) + ".K=" + std::string(260, 'z'));
  for (const Lines& lines : {full_table, too_many_tables}) {
    ScriptedSideWork side;
    Game alone(nullptr), helped(&side);
    const RunEnd end = alone.Run(lines);
    EXPECT_EQ(end, RunEnd::kFailed);
    EXPECT_EQ(helped.Seen(helped.Run(lines)), alone.Seen(end));
  }
}

TEST(ApplyTogetherTest, RealThreadsWriteWhatOneThreadWrites) {
  Lines lines;
  for (int t = 0; t < 40; ++t) {
    for (int i = 0; i < 3000; ++i) {
      lines.push_back("american.T" + std::to_string(t) + ".K" + std::to_string(i * 7 % 2000) + "=text " +
                      std::to_string(t * i));
    }
  }
  lines.push_back("american.T2.D=" + std::string(400, 'w'));
  // Threads of their own, however many processors the machine has.
  struct ThreeThreads : PosixSideWork {
    int Helpers() const override { return 3; }
  } threads;
  Game alone(nullptr), helped(&threads);
  // The scripted file system is not one for threads to share.
  helped.app.fs.KeepFromHelpers();
  const RunEnd end = alone.Run(lines);
  EXPECT_EQ(end, RunEnd::kCompleted);
  EXPECT_EQ(helped.Seen(helped.Run(lines)), alone.Seen(end));
}

}  // namespace
}  // namespace lfx
