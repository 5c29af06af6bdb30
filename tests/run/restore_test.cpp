#include "run/restore.h"

#include <gtest/gtest.h>

#include "base/content_hash.h"
#include "run/apply_header.h"
#include "run/patch_run.h"
#include "run/run_record.h"
#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

const std::string kText = "C:\\game\\text\\";
const std::string kBackups = kText + "gta Lingofix Backup\\";

std::string Vc(const std::string& a) { return MultiFile({{"MAIN", {{"A", a}, {"B", "beta"}}}}); }

class RestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.fs.IgnoreCase();  // as on Windows
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    app.fs.PutFile(kText + "American.gxt", Vc("patched twice"));
    app.fs.PutFile(kBackups + "american.gxt", Vc("patched once"));
    app.fs.PutFile(kBackups + "Original\\american.gxt", Vc("alpha"));
    app.state.GamePath = "C:\\game";
  }
  std::vector<std::string> Writes() const {
    std::vector<std::string> writes;
    for (const std::string& step : app.fs.Journal()) {
      if (step.rfind("open for writing", 0) == 0 || step.rfind("replace", 0) == 0 || step.rfind("lock", 0) == 0) {
        writes.push_back(step);
      }
    }
    return writes;
  }
  TestApp app;
};

TEST_F(RestoreTest, TheLastBackupOrTheOriginalUnderTheLock) {
  ASSERT_TRUE(RestoreBackups(app.context, {"AMERICAN"}, BackupKind::kLast, false));
  EXPECT_EQ(app.File(kText + "american.gxt"), Vc("patched once"));
  // The file the restore replaced is kept as the backup, for the next restore to bring back.
  EXPECT_EQ(app.File(kBackups + "american.gxt"), Vc("patched twice"));
  ASSERT_TRUE(RestoreBackups(app.context, {}, BackupKind::kOriginal, false));
  EXPECT_EQ(app.File(kText + "american.gxt"), Vc("alpha"));
  EXPECT_EQ(app.File(kBackups + "american.gxt"), Vc("patched once"));
  EXPECT_EQ(app.File(kBackups + "Original\\american.gxt"), Vc("alpha"));
  EXPECT_EQ(app.ui.log, (std::vector<std::string>{"Restored american.gxt", "Restored american.gxt (the original)"}));
  const std::string lock = "lock c:\\game\\text\\gta lingofix.lock";
  const std::string text = "c:\\game\\text\\american.gxt", backup = "c:\\game\\text\\gta lingofix backup\\american.gxt";
  std::vector<std::string> one_restore;
  for (int i : {1, 4}) {
    const std::vector<std::string> steps = {
        lock, "open for writing " + text + ".lfx-new-" + std::to_string(i),
        "open for writing " + backup + ".lfx-new-" + std::to_string(i + 1),
        "open for writing " + backup + ".run.lfx-new-" + std::to_string(i + 2), "replace " + backup,
        "replace " + backup + ".run", "replace " + text};
    one_restore.insert(one_restore.end(), steps.begin(), steps.end());
  }
  EXPECT_EQ(Writes(), one_restore);
  EXPECT_TRUE(app.ui.boxes.empty());
}

// Three mods in turn, each a run on the scripted machine at a time of its own.
class RunRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    app.fs.PutFile(kText + "american.gxt", Vc("american"));
    app.fs.PutFile(kText + "french.gxt", Vc("french"));
  }
  void Patch(int64_t seconds, const std::string& lines) {
    app.clock.now = seconds * 1000000000;
    app.state.Prepared.SetText("950\r\nVC\r\nPATH=C:\\game\r\nQUIET=1\r\n" + lines);
    ASSERT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
    ASSERT_EQ(RunPatch(app.context), RunEnd::kCompleted);
    states.push_back({app.File(kText + "american.gxt"), app.File(kText + "french.gxt")});
  }
  bool Restore(int64_t seconds) {
    app.clock.now = seconds * 1000000000;
    return RestoreBackups(app.context, {}, BackupKind::kLast, false);
  }
  std::pair<std::string, std::string> Now() const {
    return {app.File(kText + "american.gxt"), app.File(kText + "french.gxt")};
  }
  TestApp app;
  std::vector<std::pair<std::string, std::string>> states;  // american and french after each mod
};

TEST_F(RunRecordTest, ARestoreUndoesTheFilesOfTheLastRunOnly) {
  Patch(1000, "american.MAIN.A=mod1\r\nfrench.MAIN.A=mod1\r\n");
  Patch(2000, "american.MAIN.B=mod2\r\nfrench.MAIN.B=mod2\r\n");
  Patch(3000, "american.MAIN.A=mod3\r\n");
  // Each backup records the run that kept it, and describes the bytes it holds.
  RunRecord american, french;
  ASSERT_TRUE(ParseRunRecord(app.File(kBackups + "american.gxt.run"), american));
  ASSERT_TRUE(ParseRunRecord(app.File(kBackups + "french.gxt.run"), french));
  EXPECT_EQ(american.time, 3000 * 1000000000LL);
  EXPECT_EQ(french.time, 2000 * 1000000000LL);
  EXPECT_EQ(american.hash, HashOf(states[1].first));
  EXPECT_EQ(french.hash, HashOf(states[0].second));

  ASSERT_TRUE(Restore(4000));
  EXPECT_EQ(Now(), std::make_pair(states[1].first, states[2].second)) << "mod3 undone, french as after mod2";
  EXPECT_EQ(app.ui.log.back(), "Restored american.gxt");
  // The restore is a run too: the next one undoes it, bringing back what it replaced.
  ASSERT_TRUE(Restore(5000));
  EXPECT_EQ(Now(), states[2]);
  ASSERT_TRUE(Restore(6000));
  EXPECT_EQ(Now(), std::make_pair(states[1].first, states[2].second));
  EXPECT_EQ(app.File(kBackups + "Original\\american.gxt"), Vc("american"));
}

TEST_F(RunRecordTest, ARunOfTwoFilesIsUndoneOnBoth) {
  Patch(1000, "american.MAIN.A=mod1\r\nfrench.MAIN.A=mod1\r\n");
  Patch(2000, "american.MAIN.B=mod2\r\nfrench.MAIN.B=mod2\r\n");
  ASSERT_TRUE(Restore(3000));
  EXPECT_EQ(Now(), states[0]);
  EXPECT_EQ(app.ui.log.back(), "Restored french.gxt");
}

// A record is trusted only for the backup it describes: one left by a run that ended between
// the backup's rename and its own (the backup newer than the record) says nothing, and
// backups without records (an earlier version's) are all of the last run when none has one.
TEST_F(RunRecordTest, RecordsThatDoNotDescribeTheirBackupSayNothing) {
  Patch(1000, "american.MAIN.A=mod1\r\nfrench.MAIN.A=mod1\r\n");
  Patch(2000, "american.MAIN.A=mod2\r\n");
  app.fs.PutFile(kBackups + "american.gxt", states[1].first);  // as if the run ended before its record
  ASSERT_TRUE(Restore(3000));
  EXPECT_EQ(Now(), std::make_pair(states[1].first, Vc("french"))) << "only french is of a recorded run";

  for (const char* record : {"american.gxt.run", "french.gxt.run"}) app.fs.RemoveFile(kBackups + record);
  app.fs.PutFile(kBackups + "american.gxt", Vc("american"));
  app.fs.PutFile(kBackups + "french.gxt", Vc("french"));
  app.fs.PutFile(kText + "french.gxt", Vc("patched"));
  ASSERT_TRUE(Restore(4000));
  EXPECT_EQ(Now(), std::make_pair(Vc("american"), Vc("french")));
}

TEST_F(RestoreTest, ADryRunWritesNothing) {
  const std::vector<std::string> before = app.fs.FilePaths();
  ASSERT_TRUE(RestoreBackups(app.context, {"american.GXT"}, BackupKind::kOriginal, true));
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(app.fs.FilePaths(), before);
  ASSERT_EQ(app.ui.log.size(), 2u);
  EXPECT_EQ(app.ui.log[0].rfind("american.gxt: would bring back C:\\game\\text\\gta Lingofix Backup\\Original\\"
                                "american.gxt (", 0),
            0u)
      << app.ui.log[0];
  EXPECT_NE(app.ui.log[0].find("), 1 entry differs from the file now"), std::string::npos) << app.ui.log[0];
  EXPECT_EQ(app.ui.log[1], "Dry run: nothing was written.");
}

TEST_F(RestoreTest, RefusalsChangeNothing) {
  app.fs.PutFile(kBackups + "three.gxt", KeyBlock({{"A", "gta 3"}}));
  struct Case {
    std::vector<std::string> names;
    std::string message;
  } cases[] = {
      {{"..\\american"}, "\"..\\american\" is not the name of a GXT file"},
      {{"american", "text/american"}, "\"text/american\" is not the name of a GXT file"},
      {{"D:american"}, "\"D:american\" is not the name of a GXT file"},
      {{"german"}, "There is no backup of german.gxt in C:\\game\\text\\gta Lingofix Backup."},
      {{"american", "three"}, "The backup C:\\game\\text\\gta Lingofix Backup\\three.gxt is a gta 3 file, but the game "
                              "in C:\\game\\ is gta vice city, so nothing was restored."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    app.ui.boxes.clear();
    const std::vector<std::string> before = app.fs.FilePaths();
    EXPECT_FALSE(RestoreBackups(app.context, c.names, BackupKind::kLast, false));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(app.fs.FilePaths(), before);
    EXPECT_EQ(app.File(kText + "american.gxt"), Vc("patched twice"));
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_EQ(app.ui.boxes[0].text.rfind(c.message, 0), 0u) << app.ui.boxes[0].text;
  }
}

// A file that cannot be written is known before the first file changes: the restore is all
// or nothing, like its other refusals.
TEST_F(RestoreTest, AReadOnlyFileAmongThemChangesNothing) {
  app.fs.PutFile(kBackups + "french.gxt", Vc("bonjour"));
  app.fs.PutFile(kText + "french.gxt", Vc("salut"), true);
  EXPECT_FALSE(RestoreBackups(app.context, {"american", "french"}, BackupKind::kLast, false));
  EXPECT_EQ(app.File(kText + "american.gxt"), Vc("patched twice"));
  EXPECT_EQ(app.File(kText + "french.gxt"), Vc("salut"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text,
            "Could not open file for write access (maybe read-only?) !\r\r" + kText + "french.gxt");
  EXPECT_TRUE(app.ui.log.empty());
}

}  // namespace
}  // namespace lfx
