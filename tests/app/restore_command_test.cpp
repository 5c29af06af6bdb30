#include "app/restore_command.h"

#include <gtest/gtest.h>

#include "run/apply_header.h"
#include "run/patch_run.h"
#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

const std::string kText = "C:\\game\\text\\";
const std::string kBackups = kText + "gta Lingofix Backup\\";

class RestoreCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    app.fs.PutFile(kText + "american.gxt", patched);
    app.fs.PutFile(kText + "french.gxt", patched);
    app.fs.PutFile(kBackups + "american.gxt", backup);
    app.fs.PutFile(kBackups + "french.gxt", backup);
    app.fs.PutFile(kBackups + "notes.txt", "not a backup");
    app.fs.PutFile(kBackups + "Original\\american.gxt", original);
  }

  void ExpectOneQuestion(const char* caption, const char* text) {
    ASSERT_EQ(app.ui.questions.size(), 1u);
    EXPECT_EQ(app.ui.questions[0].caption, caption);
    EXPECT_EQ(app.ui.questions[0].text, text);
  }

  TestApp app;
  const std::string patched = MultiFile({{"MAIN", {{"A", "patched"}}}});
  const std::string backup = MultiFile({{"MAIN", {{"A", "before the last patch"}}}});
  const std::string original = MultiFile({{"MAIN", {{"A", "the game's own"}}}});
};

TEST_F(RestoreCommandTest, AskedFolderThenTheFilesAndWhatTheyGoBackTo) {
  app.ui.AnswerFolder("C:\\nogame");  // no game here: asked again, as for a patch run
  app.ui.AnswerFolder("C:\\game");
  app.ui.AnswerQuestion(true);
  EXPECT_TRUE(RestoreFromMenu(app.context, BackupKind::kLast));
  EXPECT_EQ(app.ui.folder_titles.size(), 2u);
  // Backups without records of runs (an earlier version's) are all of the last run; their
  // time is their own.
  ExpectOneQuestion("Restore last backup",
                    "These files in\rC:\\game\\text\r\ramerican.gxt: a run before 1970-01-01 00:00 UTC, 1 entry changes "
                    "back\rfrench.gxt: a run before 1970-01-01 00:00 UTC, 1 entry changes back\r\rgo back to the last "
                    "backup, as they were before the last run that changed them, from\rC:\\game\\text\\gta Lingofix "
                    "Backup\r\rThe files they replace are kept as the last backup: the next \"Restore last backup...\" "
                    "undoes this restore.\r\rRestore them?");
  EXPECT_EQ(app.File(kText + "american.gxt"), backup);
  EXPECT_EQ(app.File(kText + "french.gxt"), backup);
  EXPECT_EQ(app.File(kBackups + "american.gxt"), patched);  // kept: the restore can be undone
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].caption, "Restore last backup");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kInformation);
  EXPECT_EQ(app.ui.boxes[0].owner, Owner::kMainWindow);
  EXPECT_EQ(app.ui.boxes[0].text,
            "These files are back to the last backup, as they were before the last run that changed them:\r"
            "\ramerican.gxt\rfrench.gxt");
  EXPECT_FALSE(app.fs.IsFile(kText + "gta Lingofix.lock"));
}

TEST_F(RestoreCommandTest, CancelAndNoChangeNothing) {
  const auto before = app.fs.FilePaths();
  EXPECT_FALSE(RestoreFromMenu(app.context, BackupKind::kLast));  // the folder question cancelled
  EXPECT_TRUE(app.ui.questions.empty());
  app.ui.AnswerFolder("C:\\game");
  app.ui.AnswerQuestion(false);
  EXPECT_FALSE(RestoreFromMenu(app.context, BackupKind::kLast));
  EXPECT_EQ(app.ui.questions.size(), 1u);
  EXPECT_TRUE(app.ui.boxes.empty());
  EXPECT_EQ(app.fs.FilePaths(), before);
  EXPECT_EQ(app.File(kText + "american.gxt"), patched);
}

TEST_F(RestoreCommandTest, TheOriginalKindNamesTheKeptOriginals) {
  app.ui.AnswerFolder("C:\\game");
  EXPECT_FALSE(RestoreFromMenu(app.context, BackupKind::kOriginal));
  ExpectOneQuestion("Restore original text",
                    "These files in\rC:\\game\\text\r\ramerican.gxt: the original, kept 1970-01-01 00:00 UTC, 1 entry "
                    "changes back\r\rgo back to the original text, as they were before the first patch, from\rC:\\game"
                    "\\text\\gta Lingofix Backup\\Original\r\rThe files they replace are kept as the last backup: the next "
                    "\"Restore last backup...\" undoes this restore.\r\rRestore them?");
  EXPECT_EQ(app.File(kText + "american.gxt"), patched);

  app.ui.AnswerFolder("C:\\game");
  app.ui.AnswerQuestion(true);
  EXPECT_TRUE(RestoreFromMenu(app.context, BackupKind::kOriginal));
  EXPECT_EQ(app.File(kText + "american.gxt"), original);
  EXPECT_EQ(app.File(kText + "french.gxt"), patched);  // no original of it is kept
  EXPECT_EQ(app.File(kBackups + "Original\\american.gxt"), original);
}

TEST_F(RestoreCommandTest, RefusalsOfTheRestoreEndIt) {
  struct Case {
    const char* name;
    BackupKind kind;
    const char* box;  // its beginning
  } cases[] = {
      {"no backups", BackupKind::kLast,
       "There is no backup to restore in\rC:\\game\\text\\gta Lingofix Backup\r\rNothing was restored."},
      {"no originals", BackupKind::kOriginal,
       "There is no original text kept in\rC:\\game\\text\\gta Lingofix Backup\\Original\r\rNothing was restored."},
      {"locked", BackupKind::kLast,
       "Another patch run is working on the game folder\rC:\\game\r(it holds C:\\game\\text\\gta Lingofix.lock)."
       "\r\rNothing was restored."},
      {"damaged backup", BackupKind::kLast,
       "The backup C:\\game\\text\\gta Lingofix Backup\\french.gxt is damaged, so nothing was restored."},
      {"backup of the other game", BackupKind::kLast,
       "The backup C:\\game\\text\\gta Lingofix Backup\\french.gxt is a gta 3 file, but the game in C:\\game\\ is "
       "gta vice city, so nothing was restored."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp fresh;
    fresh.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    fresh.fs.PutFile(kText + "american.gxt", patched);
    fresh.fs.PutFile(kText + "french.gxt", patched);
    const std::string name = c.name;
    if (name != "no backups" && name != "no originals") {
      fresh.fs.PutFile(kBackups + "american.gxt", backup);
      fresh.fs.PutFile(kBackups + "french.gxt", name == "damaged backup"             ? "GXT?"
                                                : name == "backup of the other game" ? KeyBlock({{"A", "gta 3"}})
                                                                                     : backup);
    }
    if (name == "locked") fresh.fs.HoldLock(kText + "gta Lingofix.lock");
    fresh.ui.AnswerFolder("C:\\game");
    fresh.ui.AnswerQuestion(true);
    EXPECT_FALSE(RestoreFromMenu(fresh.context, c.kind));
    // The backups are checked before the question: a refusal comes instead of it.
    EXPECT_EQ(fresh.ui.questions.size(), name == "locked" ? 1u : 0u);
    ASSERT_EQ(fresh.ui.boxes.size(), 1u);
    EXPECT_EQ(fresh.ui.boxes[0].text.substr(0, std::string(c.box).size()), c.box) << fresh.ui.boxes[0].text;
    EXPECT_EQ(fresh.File(kText + "american.gxt"), patched);
    EXPECT_EQ(fresh.File(kText + "french.gxt"), patched);
  }
}

// After three mods (the last on american only), the question names the file of the last run
// with that run's time and the entries that change back; the other file stays.
TEST_F(RestoreCommandTest, TheQuestionNamesTheLastRunsFilesWithItsTimeAndChanges) {
  TestApp mods;
  mods.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  mods.fs.PutFile(kText + "american.gxt", MultiFile({{"MAIN", {{"A", "a"}, {"B", "b"}}}}));
  mods.fs.PutFile(kText + "french.gxt", MultiFile({{"MAIN", {{"A", "a"}, {"B", "b"}}}}));
  const char* lists[] = {"american.MAIN.A=1\r\nfrench.MAIN.A=1\r\n", "american.MAIN.B=2\r\nfrench.MAIN.B=2\r\n",
                         "american.MAIN.A=3\r\namerican.MAIN.C=3\r\n"};
  for (int mod = 0; mod < 3; ++mod) {
    mods.clock.now = (1767366000 + 3600 * mod) * 1000000000LL;  // 2026-01-02 15:00 UTC, then hourly
    mods.state.Prepared.SetText(std::string("950\r\nVC\r\nPATH=C:\\game\r\nQUIET=1\r\n") + lists[mod]);
    ASSERT_TRUE(ApplyHeader(mods.context, mods.state.Prepared).ok());
    ASSERT_EQ(RunPatch(mods.context), RunEnd::kCompleted);
  }
  const std::string french = mods.File(kText + "french.gxt");
  const std::string before_mod3 = mods.File(kBackups + "american.gxt");
  mods.ui.AnswerFolder("C:\\game");
  mods.ui.AnswerQuestion(true);
  ASSERT_TRUE(RestoreFromMenu(mods.context, BackupKind::kLast));
  ASSERT_EQ(mods.ui.questions.size(), 1u);
  const std::string lines =
      "These files in\rC:\\game\\text\r\ramerican.gxt: the run of 2026-01-02 17:00 UTC, 2 entries change back\r\r";
  EXPECT_EQ(mods.ui.questions[0].text.substr(0, lines.size()), lines);
  EXPECT_EQ(mods.File(kText + "american.gxt"), before_mod3);
  EXPECT_EQ(mods.File(kText + "french.gxt"), french);
}

}  // namespace
}  // namespace lfx
