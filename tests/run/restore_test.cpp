/*
 * Runs RestoreBackups on an in-memory game folder where american.gxt exists in three states: the
 * patched file in the text folder, the last backup, and the original one folder deeper. Each test
 * gets that folder anew from the fixture, makes its calls, and then judges them by file contents,
 * log lines, message boxes and the journal of file system steps. As the three states have
 * different texts, the contents alone tell which one was brought back.
 */
#include "run/restore.h"

#include <gtest/gtest.h>

#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

const std::string kText = "C:\\game\\text\\";
const std::string kBackups = kText + "gta Lingofix Backup\\";

// Entry B is the same in each file built here, so two files with different texts for A differ in
// exactly one entry; the dry run's count of 1 rests on that.
std::string Vc(const std::string& a) { return MultiFile({{"MAIN", {{"A", a}, {"B", "beta"}}}}); }

class RestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file is put as American.gxt, asked for as AMERICAN and read back as american.gxt, so the
    // tests need names that match in any case.
    app.fs.IgnoreCase();  // as on Windows
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    app.fs.PutFile(kText + "American.gxt", Vc("patched twice"));
    app.fs.PutFile(kBackups + "american.gxt", Vc("patched once"));
    app.fs.PutFile(kBackups + "Original\\american.gxt", Vc("alpha"));
    app.state.GamePath = "C:\\game";
  }
  // Keeps, in their order, only the journal steps that take the lock, open a file for writing or
  // replace one. Comparing rfind(..., 0) with 0 tests for a prefix.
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
  // With no names given, the backup that is there is restored.
  ASSERT_TRUE(RestoreBackups(app.context, {}, BackupKind::kOriginal, false));
  EXPECT_EQ(app.File(kText + "american.gxt"), Vc("alpha"));
  EXPECT_EQ(app.ui.log, (std::vector<std::string>{"Restored american.gxt", "Restored american.gxt (the original)"}));
  const std::string lock = "lock c:\\game\\text\\gta lingofix.lock";
  const std::string temporary = "c:\\game\\text\\american.gxt.lfx-new-";
  // The journal runs on over both calls, hence two rounds: the lock comes first, the new bytes go
  // to a temporary file, and only then is the real file replaced. The temporary name ends in a
  // number that goes up, 1 and then 2.
  EXPECT_EQ(Writes(), (std::vector<std::string>{lock, "open for writing " + temporary + "1",
                                                "replace c:\\game\\text\\american.gxt", lock,
                                                "open for writing " + temporary + "2",
                                                "replace c:\\game\\text\\american.gxt"}));
  // The backups stay.
  EXPECT_EQ(app.File(kBackups + "american.gxt"), Vc("patched once"));
  EXPECT_TRUE(app.ui.boxes.empty());
}

TEST_F(RestoreTest, ADryRunWritesNothing) {
  const std::vector<std::string> before = app.fs.FilePaths();
  ASSERT_TRUE(RestoreBackups(app.context, {"american.GXT"}, BackupKind::kOriginal, true));
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(app.fs.FilePaths(), before);
  ASSERT_EQ(app.ui.log.size(), 2u);
  // Only the start is compared, up to the opening bracket; what stands inside the brackets is left
  // open.
  EXPECT_EQ(app.ui.log[0].rfind("american.gxt: would bring back C:\\game\\text\\gta Lingofix Backup\\Original\\"
                                "american.gxt (", 0),
            0u)
      << app.ui.log[0];
  // The file now has "patched twice" for A and the original has "alpha", while B is "beta" in
  // both: one entry differs.
  EXPECT_NE(app.ui.log[0].find("), 1 entry differs from the file now"), std::string::npos) << app.ui.log[0];
  EXPECT_EQ(app.ui.log[1], "Dry run: nothing was written.");
}

TEST_F(RestoreTest, RefusalsChangeNothing) {
  // This name is valid and its backup exists, so the last case below can be refused only for the
  // kind of file.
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
  // All cases share one fixture, which works because a refusal leaves the files alone; only the
  // boxes must be emptied to count one for each case. Where a good name stands before a bad one,
  // the good one must not be restored either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    app.ui.boxes.clear();
    const std::vector<std::string> before = app.fs.FilePaths();
    EXPECT_FALSE(RestoreBackups(app.context, c.names, BackupKind::kLast, false));
    // The lock counts as a write here, so a refusal has to come before it is taken.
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
  // american comes first and could be written, yet no "Restored" line may appear for it.
  EXPECT_TRUE(app.ui.log.empty());
}

}  // namespace
}  // namespace lfx
