#include "run/patch_run.h"

#include <gtest/gtest.h>

#include "gxt/gxt_format.h"
#include "run/apply_header.h"
#include "support/gxt_bytes.h"
#include "support/store_text.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;
using Lines = std::vector<std::string>;

const std::string kText = "C:\\game\\text\\";

std::string VcAmerican() { return MultiFile({{"MAIN", {{"A", "alpha"}, {"B", "beta"}}}, {"T1", {{"C", "gamma"}}}}); }
std::string VcFrench() { return MultiFile({{"MAIN", {{"A", "le alpha"}}}}); }
std::string G3American() { return KeyBlock({{"A", "alpha"}, {"B", "beta"}}); }

// Each case runs in one thread and with helpers, where a long list of whole lines of one
// file has its tables applied side by side: the run must tell and write the same either way.
class PatchRunTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) app.services.side_work = &side;
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    app.fs.PutFile(kText + "american.gxt", VcAmerican());
    app.fs.PutFile(kText + "french.gxt", VcFrench());
  }

  // Prepares the list as a start-up would and runs it on C:\game.
  RunEnd Run(Lines lines, const char* type = "VC") {
    lines.insert(lines.begin(), {"950", type, "PATH=C:\\game"});
    app.state.Prepared.SetLines(lines);
    Status status = ApplyHeader(app.context, app.state.Prepared);
    EXPECT_TRUE(status.ok()) << status.message();
    return RunPatch(app.context);
  }

  std::string Texts() const { return app.ui.boxes.empty() ? "" : app.ui.boxes.back().text; }

  TestApp app;
  ScriptedSideWork side;
};

TEST_P(PatchRunTest, CompletedRunChangesAddsAndLogs) {
  app.state.CloseWhenDone = true;
  EXPECT_EQ(Run({"french.MAIN.A=le changed", "american.MAIN.A=changed", "american.T1.NEW=added",
                 "american.T9.X=new table"}),
            RunEnd::kCompleted);
  EXPECT_EQ(DescribeGxt(app.File(kText + "american.gxt")),
            "MAIN.A=changed\nMAIN.B=beta\nT1.C=gamma\nT1.NEW=added\nT9.X=new table\n");
  EXPECT_EQ(DescribeGxt(app.File(kText + "french.gxt")), "MAIN.A=le changed\n");
  EXPECT_EQ(app.File(kText + "gta Lingofix Backup\\american.gxt"), VcAmerican());
  EXPECT_EQ(app.ui.log, (Lines{"Loading american.GXT ...", "Patching table MAIN", "Patching table T1",
                               "Patching table T9", "Saving american.GXT ...", "Loading french.GXT ...",
                               "Patching table MAIN", "Saving french.GXT ...", "Finished."}));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].caption, "Operation successful");
  EXPECT_EQ(app.ui.boxes[0].text,
            "Your gta language files have been updated by gta Skrivo.\r\rhttps://lingofix.example");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kInformation);
  EXPECT_EQ(app.ui.boxes[0].owner, Owner::kNone);
  EXPECT_EQ(app.ui.close_requests, 1);
}

TEST_P(PatchRunTest, LastSortedTextWinsAndCarriedFieldsApply) {
  EXPECT_EQ(Run({"QUIET=1", "american.MAIN.B=second", "american.MAIN.B=first", "american.T1.C=x", "american.T1.C",
                 "american.T1.K.1=a.b=c"}),
            RunEnd::kCompleted);
  // "american.T1.C" has no key: its text "C" goes to the key of the line before it in
  // sorted order, B, which is new in T1. A key may hold "."; a text "." and "=".
  EXPECT_EQ(DescribeGxt(app.File(kText + "american.gxt")), "MAIN.A=alpha\nMAIN.B=second\nT1.B=C\nT1.C=x\nT1.K.1=a.b=c\n");
  EXPECT_TRUE(app.ui.boxes.empty()) << Texts();
}

TEST_P(PatchRunTest, QuietRunShowsNoBox) {
  EXPECT_EQ(Run({"QUIET=1", "american.MAIN.A=q"}), RunEnd::kCompleted);
  EXPECT_TRUE(app.ui.boxes.empty());
  EXPECT_EQ(app.ui.log.back(), "Finished.");
}

TEST_P(PatchRunTest, GameFolderIsAskedUntilItHoldsAGame) {
  app.fs.PutFolder("C:\\empty");
  app.fs.PutFile("C:\\three\\gta3.exe", "exe");
  app.fs.PutFile("C:\\three\\text\\american.gxt", G3American());
  app.ui.AnswerFolder("C:\\empty");
  app.ui.AnswerFolder("C:\\three");
  EXPECT_EQ(Run({"ASK=1", "american.MAIN.A=three"}, "G3"), RunEnd::kCompleted);
  EXPECT_EQ(app.ui.folder_titles, (Lines{"Please select gta home directory", "Please select gta home directory"}));
  EXPECT_EQ(app.ui.refused_folders, (Lines{"C:\\empty"}));
  EXPECT_EQ(DescribeGxt(app.File("C:\\three\\text\\american.gxt")), "MAIN.A=three\nMAIN.B=beta\n");
  EXPECT_EQ(app.state.GamePath, "C:\\three\\");
}

TEST_P(PatchRunTest, CancelledFolderQuestionTouchesNothing) {
  app.state.CloseWhenDone = true;
  auto before = app.fs.FilePaths();
  EXPECT_EQ(Run({"ASK=1", "american.MAIN.A=x"}), RunEnd::kCancelled);
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "gta Lingofix will now abort!");
  EXPECT_EQ(app.ui.boxes[0].caption, "User aborted");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kWarning);
  EXPECT_EQ(app.ui.boxes[0].owner, Owner::kNone);
  EXPECT_TRUE(app.ui.log.empty());
  EXPECT_EQ(app.fs.FilePaths(), before);
  EXPECT_EQ(app.File(kText + "american.gxt"), VcAmerican());
  EXPECT_EQ(app.state.GamePath, "");
  EXPECT_EQ(app.ui.close_requests, 1);
}

TEST_P(PatchRunTest, FailedLoadStopsAfterEarlierFilesWereSaved) {
  app.state.CloseWhenDone = true;
  EXPECT_EQ(Run({"american.MAIN.A=saved", "missing.MAIN.A=x", "zulu.MAIN.A=never"}), RunEnd::kFailed);
  EXPECT_EQ(DescribeGxt(app.File(kText + "american.gxt")), "MAIN.A=saved\nMAIN.B=beta\nT1.C=gamma\n");
  ASSERT_EQ(app.ui.boxes.size(), 2u);
  EXPECT_EQ(app.ui.boxes[0].text, "File not accessible:\rC:\\game\\text\\missing.gxt");
  EXPECT_EQ(app.ui.boxes[1].text, "An error occured while processing missing.GXT . Patch aborted!");
  EXPECT_EQ(app.ui.log.back(), "Loading missing.GXT ...");
  EXPECT_EQ(app.ui.close_requests, 0);
}

TEST_P(PatchRunTest, AMissingGameFolderIsNamedAndNothingIsTouched) {
  const auto before = app.fs.FilePaths();
  Lines lines{"950", "VC", "PATH=C:\\gmae", "american.MAIN.A=x"};
  app.state.Prepared.SetLines(lines);
  ASSERT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
  EXPECT_EQ(RunPatch(app.context), RunEnd::kFailed);
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "The game folder 'C:\\gmae' does not exist. Patch aborted!");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
  EXPECT_TRUE(app.ui.log.empty());
  EXPECT_EQ(app.fs.FilePaths(), before);
}

// A run that does not save a file leaves that file's backup as the last run that changed
// the file left it: the player's way back stays.
TEST_P(PatchRunTest, RefusedRunsKeepTheBackupOfTheRunBefore) {
  const std::string backup = kText + "gta Lingofix Backup\\american.gxt";
  const std::string original = kText + "gta Lingofix Backup\\Original\\american.gxt";
  Lines ninety_one;
  for (int i = 0; i < 89; ++i) ninety_one.push_back("american.T" + std::to_string(100 + i) + ".K=x");
  struct Case {
    const char* name;
    Lines lines;
    const char* type;
    const char* message;
  } cases[] = {
      {"the wrong game type", {"american.MAIN.A=x"}, "G3", "Wrong GXT type (gta3 / gta:vc) !"},
      {"a 91st table", ninety_one, "VC", "91 tables"},
      {"a list error", {"american.MAIN.A=ok", "american.TOOLONG8.K=x"}, "VC", "A table name has 1 to 7 characters."},
      {"a file that does not load", {"french.MAIN.A=x"}, "VC", "Invalid GXT file!"},
      {"the same texts", {"american.MAIN.A=first"}, "VC", nullptr},
  };
  auto run = [](TestApp& on, Lines lines, const char* type) {
    lines.insert(lines.begin(), {"950", type, "PATH=C:\\game", "QUIET=1"});
    on.state.Prepared.SetLines(lines);
    EXPECT_TRUE(ApplyHeader(on.context, on.state.Prepared).ok());
    return RunPatch(on.context);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp game;
    game.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    game.fs.PutFile(kText + "american.gxt", VcAmerican());
    game.fs.PutFile(kText + "french.gxt", "JUNKJUNK");
    ASSERT_EQ(run(game, {"american.MAIN.A=first"}, "VC"), RunEnd::kCompleted);
    const std::string patched = game.File(kText + "american.gxt");
    FileStamp before, after;
    ASSERT_TRUE(game.fs.StampOf(kText + "american.gxt", before));
    game.ui.boxes.clear();
    EXPECT_EQ(run(game, c.lines, c.type), c.message ? RunEnd::kFailed : RunEnd::kCompleted);
    std::string texts;
    for (const RecordedBox& box : game.ui.boxes) texts += box.text + "\n";
    if (c.message) EXPECT_NE(texts.find(c.message), std::string::npos) << texts;
    ASSERT_TRUE(game.fs.StampOf(kText + "american.gxt", after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(game.File(kText + "american.gxt"), patched);
    EXPECT_EQ(game.File(backup), VcAmerican());
    EXPECT_EQ(game.File(original), VcAmerican());
    EXPECT_EQ(game.File(kText + "gta Lingofix Backup\\french.gxt"), "<missing>");
  }
}

TEST_P(PatchRunTest, FailedSaveEndsTheRun) {
  app.fs.PutFile(kText + "american.gxt", VcAmerican(), /*read_only=*/true);
  EXPECT_EQ(Run({"american.MAIN.A=x", "french.MAIN.A=y"}), RunEnd::kFailed);
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "Could not open file for write access (maybe read-only?) !\r\r" + kText + "american.gxt");
  EXPECT_EQ(app.ui.log.back(), "Saving american.GXT ...");
  EXPECT_EQ(app.File(kText + "french.gxt"), VcFrench());
}

TEST_P(PatchRunTest, ListWithoutEntryLinesWritesNothing) {
  auto before = app.fs.FilePaths();
  EXPECT_EQ(Run({"plain words without a dot"}), RunEnd::kCompleted);
  EXPECT_EQ(app.ui.log, Lines{"Finished."});
  EXPECT_EQ(app.fs.FilePaths(), before);
  EXPECT_EQ(app.ui.boxes.size(), 1u);
}

TEST_P(PatchRunTest, LinesBeforeTheFirstFileAreSkipped) {
  // "Alpha" sorts before "american...", so nothing is loaded when it comes.
  EXPECT_EQ(Run({"Alpha", "american.MAIN.A=x"}), RunEnd::kCompleted);
  EXPECT_EQ(DescribeGxt(app.File(kText + "american.gxt")), "MAIN.A=x\nMAIN.B=beta\nT1.C=gamma\n");
}

TEST_P(PatchRunTest, NamesDifferingInCaseAreTwoFiles) {
  app.fs.PutFile(kText + "American.gxt", VcFrench());
  EXPECT_EQ(Run({"american.MAIN.A=lower", "American.MAIN.A=upper"}), RunEnd::kCompleted);
  EXPECT_EQ(app.ui.log[0], "Loading American.GXT ...");
  EXPECT_EQ(DescribeGxt(app.File(kText + "American.gxt")), "MAIN.A=upper\n");
  EXPECT_EQ(DescribeGxt(app.File(kText + "american.gxt")), "MAIN.A=lower\nMAIN.B=beta\nT1.C=gamma\n");
}

TEST_P(PatchRunTest, TableLogIsNotResetBetweenFiles) {
  EXPECT_EQ(Run({"american.MAIN.A=1", "french.MAIN.A=2"}), RunEnd::kCompleted);
  EXPECT_EQ(app.ui.log, (Lines{"Loading american.GXT ...", "Patching table MAIN", "Saving american.GXT ...",
                               "Loading french.GXT ...", "Saving french.GXT ...", "Finished."}));
}

TEST_P(PatchRunTest, BadLinesAreRefusedBeforeAnythingIsTouched) {
  struct Case {
    Lines lines;
    const char* type;
    std::string message;
  } cases[] = {
      {{".MAIN.A=x"}, "VC", "Invalid line in the patch list:\r.MAIN.A=x\r\r\"\" is not a plain GXT file name.\r\rPatch aborted!"},
      {{"..\\..\\evil.MAIN.A=x"}, "VC", "Invalid line in the patch list:\r..\\..\\evil.MAIN.A=x\r\r\"\" is not a plain GXT file name.\r\rPatch aborted!"},
      {{"a\\b.MAIN.A=x"}, "VC", "Invalid line in the patch list:\ra\\b.MAIN.A=x\r\r\"a\\b\" is not a plain GXT file name.\r\rPatch aborted!"},
      {{"C:x.MAIN.A=x"}, "VC", "Invalid line in the patch list:\rC:x.MAIN.A=x\r\r\"C:x\" is not a plain GXT file name.\r\rPatch aborted!"},
      {{"con.MAIN.A=x"}, "VC", "Invalid line in the patch list:\rcon.MAIN.A=x\r\r\"con\" is not a plain GXT file name.\r\rPatch aborted!"},
      {{"COM1.MAIN.A=x"}, "VC", "Invalid line in the patch list:\rCOM1.MAIN.A=x\r\r\"COM1\" is not a plain GXT file name.\r\rPatch aborted!"},
      {{"am\x01.MAIN.A=x"}, "VC", "Invalid line in the patch list:\ram\x01.MAIN.A=x\r\r\"am\x01\" is not a plain GXT file name.\r\rPatch aborted!"},
      {{"american..A=x"}, "VC", "Invalid line in the patch list:\ramerican..A=x\r\rA table name has 1 to 7 characters.\r\rPatch aborted!"},
      {{"american.TOOLONG8.A=x"}, "VC", "Invalid line in the patch list:\ramerican.TOOLONG8.A=x\r\rA table name has 1 to 7 characters.\r\rPatch aborted!"},
      {{"american.MAIN.KEYLONG8=x"}, "VC", "Invalid line in the patch list:\ramerican.MAIN.KEYLONG8=x\r\rA key has at most 7 characters.\r\rPatch aborted!"},
      {{"american.MAIN.A=ok", "american.T1.B=x"}, "G3", "Invalid line in the patch list:\ramerican.T1.B=x\r\rA gta 3 list can only change the table MAIN.\r\rPatch aborted!"},
      {{"american.x"}, "VC", "Invalid line in the patch list:\ramerican.x\r\rA table name has 1 to 7 characters.\r\rPatch aborted!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    TestApp fresh;
    fresh.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    fresh.fs.PutFile(kText + "american.gxt", VcAmerican());
    auto before = fresh.fs.FilePaths();
    Lines lines = c.lines;
    lines.insert(lines.begin(), {"950", c.type, "ASK=1"});
    fresh.state.Prepared.SetLines(lines);
    ASSERT_TRUE(ApplyHeader(fresh.context, fresh.state.Prepared).ok());
    EXPECT_EQ(RunPatch(fresh.context), RunEnd::kFailed);
    ASSERT_EQ(fresh.ui.boxes.size(), 1u);
    EXPECT_EQ(fresh.ui.boxes[0].text, c.message);
    EXPECT_EQ(fresh.ui.boxes[0].caption, "gta Lingofix");
    EXPECT_TRUE(fresh.ui.folder_titles.empty());
    EXPECT_TRUE(fresh.ui.log.empty());
    EXPECT_EQ(fresh.fs.FilePaths(), before);
  }
}

TEST_P(PatchRunTest, TableLimitStopsBeforeTheSave) {
  Lines lines;
  for (int i = 0; i < 16383; ++i) lines.push_back("american.T1.K" + std::to_string(i) + "=v");
  EXPECT_EQ(Run(lines), RunEnd::kFailed);
  EXPECT_EQ(Texts(), "Table T1 of american.GXT would hold more than 16383 entries. Patch aborted!");
  EXPECT_EQ(app.File(kText + "american.gxt"), VcAmerican());
  EXPECT_NE(app.ui.log.back(), "Finished.");
}

TEST_P(PatchRunTest, TableCountLimitStopsBeforeTheSave) {
  Lines lines;
  for (int i = 0; i < 127; ++i) lines.push_back("american.N" + std::to_string(i) + ".K=v");
  EXPECT_EQ(Run(lines), RunEnd::kFailed);
  EXPECT_EQ(Texts(), "american.GXT would hold more than 128 tables. Patch aborted!");
  EXPECT_EQ(app.File(kText + "american.gxt"), VcAmerican());
}

TEST_P(PatchRunTest, PatchNowWorksOnACopyOfTheLoadedList) {
  app.fs.PutFolder("C:\\work");
  app.fs.PutFile("C:\\work\\gta-vc.exe", "exe");
  app.fs.PutFile("C:\\work\\text\\american.gxt", VcAmerican());
  app.state.Patches.SetText("950\r\nVC\r\namerican.MAIN.A=now\r\n");
  const Lines loaded = app.state.Patches.Lines();
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    app.ui.boxes.clear();
    app.ui.AnswerFolder("C:\\work");
    EXPECT_EQ(cmdPatchClick(app.context), RunEnd::kCompleted);
    EXPECT_EQ(app.state.Patches.Lines(), loaded);
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_EQ(app.ui.boxes[0].caption, "Operation successful");
    EXPECT_EQ(DescribeGxt(app.File("C:\\work\\text\\american.gxt")), "MAIN.A=now\nMAIN.B=beta\nT1.C=gamma\n");
  }
}

TEST_P(PatchRunTest, ARunHoldsTheGameFoldersLockUntilItsLastSave) {
  app.fs.HoldLock(kText + "gta Lingofix.lock");
  const auto before = app.fs.FilePaths();
  EXPECT_EQ(Run({"american.MAIN.A=x", "french.MAIN.A=y"}), RunEnd::kFailed);
  EXPECT_EQ(Texts(), "Another patch run is working on the game folder\rC:\\game\r(it holds "
                     "C:\\game\\text\\gta Lingofix.lock).\r\rPatch aborted!");
  EXPECT_EQ(app.fs.FilePaths(), before);
  EXPECT_TRUE(app.ui.log.empty());

  // A relative folder is named as the run resolved it.
  TestApp relative{};
  relative.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  relative.fs.PutFile(kText + "american.gxt", VcAmerican());
  relative.fs.HoldLock(kText + "gta Lingofix.lock");
  relative.state.Prepared.SetLines({"950", "VC", "PATH=..\\game", "QUIET=1", "american.MAIN.A=x"});
  ASSERT_TRUE(ApplyHeader(relative.context, relative.state.Prepared).ok());
  EXPECT_EQ(RunPatch(relative.context), RunEnd::kFailed);
  ASSERT_EQ(relative.ui.boxes.size(), 1u);
  EXPECT_EQ(relative.ui.boxes[0].text, "Another patch run is working on the game folder\rC:\\game\r(it holds "
                                       "C:\\game\\text\\gta Lingofix.lock).\r\rPatch aborted!");

  TestApp free;
  free.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  free.fs.PutFile(kText + "american.gxt", VcAmerican());
  free.state.Prepared.SetLines({"950", "VC", "PATH=C:\\game", "QUIET=1", "american.MAIN.A=x"});
  ASSERT_TRUE(ApplyHeader(free.context, free.state.Prepared).ok());
  EXPECT_EQ(RunPatch(free.context), RunEnd::kCompleted);
  // Released, and its file gone, once the run has saved.
  EXPECT_FALSE(free.fs.IsLocked(kText + "gta Lingofix.lock"));
  EXPECT_FALSE(free.fs.IsFile(kText + "gta Lingofix.lock"));
}

TEST_P(PatchRunTest, PatchNowOnAHeaderOnlyListSaysItHoldsNoEntries) {
  app.state.Patches.SetText("950\r\nVC\r\n");
  const auto before = app.fs.FilePaths();
  EXPECT_EQ(cmdPatchClick(app.context), RunEnd::kFailed);
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "The list holds no entries");
  EXPECT_TRUE(app.ui.folder_titles.empty());
  EXPECT_EQ(app.fs.FilePaths(), before);
}

TEST_P(PatchRunTest, PatchNowOnAOneLineListShowsTheIndexError) {
  app.state.Patches.SetText("950\r\n");
  EXPECT_EQ(cmdPatchClick(app.context), RunEnd::kFailed);
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].caption, "gta Lingofix");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
  EXPECT_EQ(app.ui.boxes[0].text, "List index out of bounds (2)");
  EXPECT_TRUE(app.ui.folder_titles.empty());
}

INSTANTIATE_TEST_SUITE_P(InOneThreadAndWithHelpers, PatchRunTest, ::testing::Bool());

}  // namespace
}  // namespace lfx
