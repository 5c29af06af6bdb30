/*
 * Plays the two restore commands through on an in-memory game folder, with the user's answers
 * scripted before the call. RestoreFromMenu takes them in order, first the folder and then the yes
 * or no, and the tests then read the recorded questions and boxes and the bytes of the game's
 * files. Three different contents, patched, backup and original, tell which copy a file holds
 * afterwards.
 */
#include "app/restore_command.h"

#include <gtest/gtest.h>

#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

// The paths end in a backslash so that a file name can be added directly; kBackups is built from
// kText and has to stay below it in this file.
const std::string kText = "C:\\game\\text\\";
const std::string kBackups = kText + "gta Lingofix Backup\\";

// The game folder as it stands after a patch: two patched files, a last backup of both, and a kept
// original of american.gxt alone. The missing french original and the stray notes.txt are there on
// purpose, because the questions must list just the files that can come back.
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

  // Expects one question since the start of the test, so it has to be called before a second one
  // is asked. The ASSERT leaves this helper, not the test that calls it.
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

// The first folder is refused and the second accepted, hence two folder titles but a single
// question. The files are named in the question and again in the closing box.
TEST_F(RestoreCommandTest, AskedFolderThenTheFilesAndWhatTheyGoBackTo) {
  app.ui.AnswerFolder("C:\\nogame");  // no game here: asked again, as for a patch run
  app.ui.AnswerFolder("C:\\game");
  app.ui.AnswerQuestion(true);
  EXPECT_TRUE(RestoreFromMenu(app.context, BackupKind::kLast));
  EXPECT_EQ(app.ui.folder_titles.size(), 2u);
  ExpectOneQuestion("Restore last backup",
                    "These files in\rC:\\game\\text\r\ramerican.gxt\rfrench.gxt\r\rgo back to the last backup, as they were "
                    "before the last patch that changed them, from\rC:\\game\\text\\gta Lingofix Backup\r\rRestore them?");
  EXPECT_EQ(app.File(kText + "american.gxt"), backup);
  EXPECT_EQ(app.File(kText + "french.gxt"), backup);
  EXPECT_EQ(app.File(kBackups + "american.gxt"), backup);  // a restore can be repeated
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].caption, "Restore last backup");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kInformation);
  EXPECT_EQ(app.ui.boxes[0].owner, Owner::kMainWindow);
  EXPECT_EQ(app.ui.boxes[0].text,
            "These files are back to the last backup, as they were before the last patch that changed them:\r"
            "\ramerican.gxt\rfrench.gxt");
  // The lock is held for the restore alone and has to be gone afterwards, or the next run would be
  // refused.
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
  // The list of paths shows that no file, lock or folder copy was added; it says nothing about
  // contents, so the text file is compared as well.
  EXPECT_EQ(app.fs.FilePaths(), before);
  EXPECT_EQ(app.File(kText + "american.gxt"), patched);
}

TEST_F(RestoreCommandTest, TheOriginalKindNamesTheKeptOriginals) {
  app.ui.AnswerFolder("C:\\game");
  // No answer to the question is scripted here, and that counts as a No. The second call below
  // gives the answer and carries the restore out.
  EXPECT_FALSE(RestoreFromMenu(app.context, BackupKind::kOriginal));
  ExpectOneQuestion("Restore original text",
                    "These files in\rC:\\game\\text\r\ramerican.gxt\r\rgo back to the original text, as they were before the "
                    "first patch, from\rC:\\game\\text\\gta Lingofix Backup\\Original\r\rRestore them?");
  EXPECT_EQ(app.File(kText + "american.gxt"), patched);

  app.ui.AnswerFolder("C:\\game");
  app.ui.AnswerQuestion(true);
  EXPECT_TRUE(RestoreFromMenu(app.context, BackupKind::kOriginal));
  EXPECT_EQ(app.File(kText + "american.gxt"), original);
  EXPECT_EQ(app.File(kText + "french.gxt"), patched);  // no original of it is kept
  EXPECT_EQ(app.File(kBackups + "Original\\american.gxt"), original);
}

// Each case builds its own app, because the fixture's folder already holds backups. In the damaged
// case american.gxt has a sound backup and still stays patched: one bad backup stops the restore
// before the first file is changed.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp fresh;
    fresh.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    fresh.fs.PutFile(kText + "american.gxt", patched);
    fresh.fs.PutFile(kText + "french.gxt", patched);
    const std::string name = c.name;
    // The case names steer the setup, so renaming a row in the table means changing these
    // comparisons too. The first two cases get no backup folder at all.
    if (name == "locked" || name == "damaged backup") {
      fresh.fs.PutFile(kBackups + "american.gxt", backup);
      fresh.fs.PutFile(kBackups + "french.gxt", name == "damaged backup" ? "GXT?" : backup);
    }
    if (name == "locked") fresh.fs.HoldLock(kText + "gta Lingofix.lock");
    fresh.ui.AnswerFolder("C:\\game");
    fresh.ui.AnswerQuestion(true);
    EXPECT_FALSE(RestoreFromMenu(fresh.context, c.kind));
    ASSERT_EQ(fresh.ui.boxes.size(), 1u);
    // Compares as many characters as the expected beginning has, and prints the whole text on a
    // mismatch.
    EXPECT_EQ(fresh.ui.boxes[0].text.substr(0, std::string(c.box).size()), c.box) << fresh.ui.boxes[0].text;
    EXPECT_EQ(fresh.File(kText + "american.gxt"), patched);
    EXPECT_EQ(fresh.File(kText + "french.gxt"), patched);
  }
}

}  // namespace
}  // namespace lfx
