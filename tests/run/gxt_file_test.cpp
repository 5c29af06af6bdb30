#include "run/gxt_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

const std::string kGame = "C:\\game\\";
const std::string kGxt = "C:\\game\\text\\american.gxt";
const std::string kBackup = "C:\\game\\text\\gta Lingofix Backup\\american.gxt";

std::string SmallVcFile() { return MultiFile({{"MAIN", {{"A", "alpha"}}}, {"T1", {{"B", "beta"}}}}); }

class GxtFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.state.GamePath = kGame;
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  }
  TestApp app;
};

TEST_F(GxtFileTest, MissingFileIsReportedAndLeavesNoBackup) {
  app.fs.PutFolder("C:\\game\\text");
  EXPECT_FALSE(LoadGXT(app.context, "american"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "File not accessible:\r" + kGxt);
  EXPECT_EQ(app.ui.boxes[0].caption, "Error");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
  EXPECT_EQ(app.ui.boxes[0].owner, Owner::kMainWindow);
  EXPECT_FALSE(app.fs.IsDirectory("C:\\game\\text\\gta Lingofix Backup"));
}

TEST_F(GxtFileTest, AFolderNamedLikeTheFileIsNotAFile) {
  app.fs.PutFolder(kGxt);
  EXPECT_FALSE(LoadGXT(app.context, "american"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "File not accessible:\r" + kGxt);
}

TEST_F(GxtFileTest, GamePathGetsItsBackslash) {
  struct Case {
    std::string before, after;
  } cases[] = {{"C:\\game", "C:\\game\\"}, {"C:\\game\\", "C:\\game\\"}, {"", "\\"}};
  for (const Case& c : cases) {
    app.state.GamePath = c.before;
    LoadGXT(app.context, "missing");
    EXPECT_EQ(app.state.GamePath, c.after);
  }
}

TEST_F(GxtFileTest, LoadsBothLayoutsAndWritesNothing) {
  struct Case {
    std::string bytes;
    bool vc;
    int tables;
  } cases[] = {{KeyBlock({{"A", "alpha"}}), false, 1}, {SmallVcFile(), true, 2}};
  for (const Case& c : cases) {
    app.fs.PutFile(kGxt, c.bytes);
    app.fs.PutFile(kBackup, "older backup");
    const std::vector<std::string> before = app.fs.FilePaths();
    app.state.FileIsVC = !c.vc;
    ASSERT_TRUE(LoadGXT(app.context, "american"));
    EXPECT_EQ(app.state.FileIsVC, c.vc);
    EXPECT_EQ(app.state.Store.TableCount(), c.tables);
    EXPECT_EQ(app.state.Store.FindTable("MAIN"), 0);
    // The backup is taken when the file is about to be replaced, not before.
    EXPECT_EQ(app.File(kBackup), "older backup");
    EXPECT_EQ(app.fs.FilePaths(), before);
    EXPECT_TRUE(app.ui.boxes.empty());
  }
}

TEST_F(GxtFileTest, InvalidFileIsRefusedWithoutABackup) {
  app.fs.PutFile(kGxt, "JUNKJUNK");
  EXPECT_FALSE(LoadGXT(app.context, "american"));
  EXPECT_EQ(app.File(kBackup), "<missing>");
  EXPECT_FALSE(app.fs.IsDirectory("C:\\game\\text\\gta Lingofix Backup"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "american.gxt\r\rInvalid GXT file!\r\rHeader not found!");
  EXPECT_EQ(app.ui.boxes[0].caption, "gta Lingofix");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kNone);
  EXPECT_EQ(app.ui.boxes[0].owner, Owner::kNone);
}

TEST_F(GxtFileTest, EmptyKeyBlockFailsWithoutAMessage) {
  app.fs.PutFile(kGxt, "TKEY" + I32(0) + "TDAT" + I32(0));
  EXPECT_FALSE(LoadGXT(app.context, "american"));
  EXPECT_TRUE(app.ui.boxes.empty());
  EXPECT_FALSE(app.state.FileIsVC);
}

// Each case saves in order and with helpers, where the blocks go to the file by place.
class GxtSaveTest : public GxtFileTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    GxtFileTest::SetUp();
    if (GetParam()) app.services.side_work = &side;
  }
  // Loads the file and changes one text in the store, as a run would.
  void LoadAndChange(const std::string& bytes) {
    app.fs.PutFile(kGxt, bytes);
    ASSERT_TRUE(LoadGXT(app.context, "american"));
    app.state.IsVC = true;
    app.state.Store.SetValue(0, 1, TextFromBytes("changed"));
  }
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> found;
    for (const std::string& path : app.fs.FilePaths()) {
      if (path.find(".lfx-") != std::string::npos) found.push_back(path);
    }
    return found;
  }
  ScriptedSideWork side;
};

const std::string kOriginal = "C:\\game\\text\\gta Lingofix Backup\\Original\\american.gxt";

TEST_P(GxtSaveTest, FailedBackupStopsTheSave) {
  app.fs.PutFile(kBackup, "old", /*read_only=*/true);
  LoadAndChange(SmallVcFile());
  EXPECT_FALSE(SaveGXT(app.context, "american"));
  EXPECT_EQ(app.File(kBackup), "old");
  EXPECT_EQ(app.File(kGxt), SmallVcFile());
  EXPECT_TRUE(Temporaries().empty());
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text.rfind("american.gxt\r\rCould not make the backup copy " + kBackup, 0), 0u);
}

// The order that keeps every byte of the game's text at every moment: the new file whole on
// the disk, then the current file kept as its backup (and, the first time, as its
// original), then the new file in its place.
TEST_P(GxtSaveTest, TheBackupIsTakenBetweenTheNewFileAndTheReplace) {
  LoadAndChange(SmallVcFile());
  const size_t loaded = app.fs.Journal().size();
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  const std::vector<std::string> steps(app.fs.Journal().begin() + static_cast<long>(loaded), app.fs.Journal().end());
  const std::string temporary = kGxt + ".lfx-new-1";
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "open for writing " + temporary, "write " + temporary, "flush " + temporary, "stamp " + kGxt,
                       "create folder C:\\game\\text\\gta Lingofix Backup",
                       "create folder C:\\game\\text\\gta Lingofix Backup\\Original", "copy " + kOriginal,
                       "copy " + kBackup, "replace " + kGxt}));
  EXPECT_EQ(app.File(kBackup), SmallVcFile());
  EXPECT_EQ(app.File(kOriginal), SmallVcFile());
  EXPECT_EQ(app.fs.FilePaths(), (std::vector<std::string>{"C:\\game\\gta-vc.exe", kGxt, kOriginal, kBackup}));
}

TEST_P(GxtSaveTest, ExistingBackupFolderIsUsedAndTheOriginalIsKeptOnce) {
  app.fs.PutFolder("C:\\game\\text\\gta Lingofix Backup");
  LoadAndChange(SmallVcFile());
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  const std::string first = app.File(kGxt);
  // A later run replaces the backup, never the original.
  app.state.BackedUp.clear();
  LoadAndChange(first);
  app.state.Store.SetValue(0, 1, TextFromBytes("again"));
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  EXPECT_EQ(app.File(kBackup), first);
  EXPECT_EQ(app.File(kOriginal), SmallVcFile());
  // A backup made before originals were kept is the file's first backup: no original is
  // made from a later state.
  app.fs.RemoveFile(kOriginal);
  app.state.BackedUp.clear();
  LoadAndChange(app.File(kGxt));
  app.state.Store.SetValue(0, 1, TextFromBytes("third"));
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  EXPECT_EQ(app.File(kOriginal), "<missing>");
}

TEST_P(GxtSaveTest, AFileChangedByAnotherProgramIsNotReplaced) {
  app.fs.PutFile(kBackup, "older backup");
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"written in place", [this] { app.fs.WriteInPlace(kGxt, "TKEY...."); }},
      {"written in place with the same bytes", [this] { app.fs.WriteInPlace(kGxt, SmallVcFile()); }},
      {"replaced", [this] { app.fs.PutFile(kGxt, "other program's file"); }},
      {"removed", [this] { app.fs.RemoveFile(kGxt); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.ui.boxes.clear();
    LoadAndChange(SmallVcFile());
    c.change();
    const std::string there = app.File(kGxt);
    EXPECT_FALSE(SaveGXT(app.context, "american"));
    EXPECT_EQ(app.File(kGxt), there);
    EXPECT_EQ(app.File(kBackup), "older backup");
    EXPECT_EQ(app.File(kOriginal), "<missing>");
    EXPECT_TRUE(Temporaries().empty());
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_EQ(app.ui.boxes[0].text, kGxt + "\r\rAnother program changed the file while this run worked on it, so it "
                                           "was not replaced. Run again once the other program is done.");
  }
}

TEST_P(GxtSaveTest, TheSameBytesAreNotWrittenAgain) {
  app.fs.PutFile(kBackup, "older backup");
  app.fs.PutFile(kGxt, SmallVcFile());
  ASSERT_TRUE(LoadGXT(app.context, "american"));
  app.state.IsVC = true;
  FileStamp before, after;
  ASSERT_TRUE(app.fs.StampOf(kGxt, before));
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  ASSERT_TRUE(app.fs.StampOf(kGxt, after));
  EXPECT_EQ(after, before);
  EXPECT_EQ(app.File(kBackup), "older backup");
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_EQ(app.ui.log, std::vector<std::string>{"american.GXT holds these texts already and stays as it was."});
  // One more entry, and the file is new.
  app.state.Store.AppendEntry(1, "C", TextFromBytes("gamma"));
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  EXPECT_EQ(app.File(kBackup), SmallVcFile());
}

TEST_P(GxtSaveTest, SaveWritesTheListLayout) {
  app.fs.PutFile(kGxt, SmallVcFile());
  ASSERT_TRUE(LoadGXT(app.context, "american"));
  app.state.Store.AppendEntry(1, "C", TextFromBytes("gamma"));
  app.state.IsVC = true;
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  EXPECT_EQ(app.File(kGxt), MultiFile({{"MAIN", {{"A", "alpha"}}}, {"T1", {{"B", "beta"}, {"C", "gamma"}}}}));
  EXPECT_EQ(app.fs.FilePaths(), (std::vector<std::string>{"C:\\game\\gta-vc.exe", kGxt, kOriginal, kBackup}));
}

TEST_P(GxtSaveTest, ReadOnlyFileLoadsButIsNotSaved) {
  app.fs.PutFile(kGxt, SmallVcFile(), /*read_only=*/true);
  ASSERT_TRUE(LoadGXT(app.context, "american"));
  app.state.IsVC = true;
  app.state.Store.SetValue(0, 1, TextFromBytes("changed"));
  EXPECT_FALSE(SaveGXT(app.context, "american"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "Could not open file for write access (maybe read-only?) !\r\r" + kGxt);
  EXPECT_EQ(app.ui.boxes[0].caption, "Error");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
  EXPECT_EQ(app.File(kGxt), SmallVcFile());
  EXPECT_EQ(app.File(kBackup), "<missing>");
}

// Each operation of a save made to fail in turn: the file stays as it was, no temporary
// file stays, and a backup is either not made or holds the file (a copy, never the file
// itself under a second name, when it is the replace that failed).
TEST_P(GxtSaveTest, FailedSaveLeavesTheFileAsItWas) {
  LoadAndChange(SmallVcFile());
  int step = 1;
  for (;; ++step) {
    SCOPED_TRACE(step);
    app.ui.boxes.clear();
    app.state.BackedUp.clear();
    app.fs.RemoveFile(kBackup);
    app.fs.RemoveFile(kOriginal);
    app.fs.FailOperation(app.fs.OperationCount() + step);
    if (SaveGXT(app.context, "american")) break;
    const std::string failed = app.fs.FailedOperation();
    EXPECT_EQ(app.File(kGxt), SmallVcFile()) << failed;
    EXPECT_TRUE(Temporaries().empty()) << failed;
    for (const std::string& kept : {kBackup, kOriginal}) {
      EXPECT_TRUE(app.File(kept) == "<missing>" || app.File(kept) == SmallVcFile()) << failed;
    }
    ASSERT_EQ(app.ui.boxes.size(), 1u) << failed;
    EXPECT_TRUE(app.ui.boxes[0].text.find("Injected failure") != std::string::npos ||
                app.ui.boxes[0].text.find(app.fs.FailedPath()) != std::string::npos)
        << app.ui.boxes[0].text;
  }
  // open, write, flush, stamp, two folders, two copies, replace
  EXPECT_EQ(step, 10);
  EXPECT_NE(app.File(kGxt), SmallVcFile());
  EXPECT_EQ(app.File(kBackup), SmallVcFile());
}

TEST_F(GxtFileTest, SaveIntoAMissingTextFolderFailsCleanly) {
  app.state.GamePath = "C:\\nowhere\\";
  app.state.Store.AppendEntry(app.state.Store.AddTable("MAIN"), "A", TextFromBytes("x"));
  EXPECT_FALSE(SaveGXT(app.context, "american"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text.rfind("Could not open file for write access (maybe read-only?) !", 0), 0u);
  EXPECT_TRUE(app.fs.FilePaths().size() == 1u);  // only the game executable
}

INSTANTIATE_TEST_SUITE_P(InOrderAndByPlace, GxtSaveTest, ::testing::Bool());

}  // namespace
}  // namespace lfx
