/*
 * Runs LoadGXT and SaveGXT against a test application whose files and message boxes can be set up
 * and read back. Each test places files, calls a load or save, then checks the return value, the
 * bytes on disk, the boxes shown and the shared state. A load goes in a fixed order: find the
 * file, copy it to the backup folder, read it into the store. Tests of a save therefore load
 * first, and set IsVC by hand, before they change the store.
 */
#include "gxt/gxt_file.h"

#include <gtest/gtest.h>

#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

const std::string kGame = "C:\\game\\";
const std::string kGxt = "C:\\game\\text\\american.gxt";
const std::string kBackup = "C:\\game\\text\\gta Lingofix Backup\\american.gxt";

// Serves both as input and as the expected content wherever a test claims that a file was left
// untouched.
std::string SmallVcFile() { return MultiFile({{"MAIN", {{"A", "alpha"}}}, {"T1", {{"B", "beta"}}}}); }

class GxtFileTest : public ::testing::Test {
 protected:
  // The executable also shows up in the file listings that later tests compare.
  void SetUp() override {
    app.state.GamePath = kGame;
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  }
  TestApp app;
};

// The text folder exists here, so the file alone is missing. The last check shows that not even
// the backup folder is made before the file has been found.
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

// The result of the load is ignored, since the path is completed even when the file is not found.
// An empty path becomes a single backslash.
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

TEST_F(GxtFileTest, LoadsBothLayoutsAndBacksUpFirst) {
  struct Case {
    std::string bytes;
    bool vc;
    int tables;
  } cases[] = {{KeyBlock({{"A", "alpha"}}), false, 1}, {SmallVcFile(), true, 2}};
  for (const Case& c : cases) {
    app.fs.PutFile(kGxt, c.bytes);
    // An older backup stands in the way on purpose: the load has to overwrite it with the current
    // bytes.
    app.fs.PutFile(kBackup, "older backup");
    app.state.BackedUp.clear();  // each case a run of its own
    // Starts with the opposite value, so the check below passes only if the load itself sets the
    // flag.
    app.state.FileIsVC = !c.vc;
    ASSERT_TRUE(LoadGXT(app.context, "american"));
    EXPECT_EQ(app.state.FileIsVC, c.vc);
    EXPECT_EQ(app.state.Store.TableCount(), c.tables);
    EXPECT_EQ(app.state.Store.FindTable("MAIN"), 0);
    EXPECT_EQ(app.File(kBackup), c.bytes);
    EXPECT_TRUE(app.ui.boxes.empty());
  }
}

// The backup is a plain copy made before parsing, so even bytes that are no GXT file reach it
// unchanged.
TEST_F(GxtFileTest, InvalidFileIsBackedUpBeforeItsHeaderIsRead) {
  app.fs.PutFile(kGxt, "JUNKJUNK");
  EXPECT_FALSE(LoadGXT(app.context, "american"));
  EXPECT_EQ(app.File(kBackup), "JUNKJUNK");
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "american.gxt\r\rInvalid GXT file!\r\rHeader not found!");
  EXPECT_EQ(app.ui.boxes[0].caption, "gta Lingofix");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kNone);
  EXPECT_EQ(app.ui.boxes[0].owner, Owner::kNone);
}

// This is the one refusal whose error text is empty, so the caller learns of it by the return
// value alone.
TEST_F(GxtFileTest, EmptyKeyBlockFailsWithoutAMessage) {
  app.fs.PutFile(kGxt, "TKEY" + I32(0) + "TDAT" + I32(0));
  EXPECT_FALSE(LoadGXT(app.context, "american"));
  EXPECT_TRUE(app.ui.boxes.empty());
  EXPECT_FALSE(app.state.FileIsVC);
}

TEST_F(GxtFileTest, FailedBackupStopsTheLoad) {
  app.fs.PutFile(kGxt, SmallVcFile());
  app.fs.PutFile(kBackup, "old", /*read_only=*/true);
  EXPECT_FALSE(LoadGXT(app.context, "american"));
  EXPECT_EQ(app.File(kBackup), "old");
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  // Position 0 from rfind with a start of 0 means "begins with". The text goes on after the path,
  // and that part is left open.
  EXPECT_EQ(app.ui.boxes[0].text.rfind("american.gxt\r\rCould not make the backup copy " + kBackup, 0), 0u);
}

TEST_F(GxtFileTest, ExistingBackupFolderIsUsed) {
  app.fs.PutFile(kGxt, SmallVcFile());
  app.fs.PutFolder("C:\\game\\text\\gta Lingofix Backup");
  EXPECT_TRUE(LoadGXT(app.context, "american"));
  EXPECT_EQ(app.File(kBackup), SmallVcFile());
}

TEST_F(GxtFileTest, SaveWritesTheListLayout) {
  app.fs.PutFile(kGxt, SmallVcFile());
  ASSERT_TRUE(LoadGXT(app.context, "american"));
  // Index 1 is T1, because tables keep the order of the file's directory.
  app.state.Store.AppendEntry(1, "C", TextFromBytes("gamma"));
  app.state.IsVC = true;
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  EXPECT_EQ(app.File(kGxt), MultiFile({{"MAIN", {{"A", "alpha"}}}, {"T1", {{"B", "beta"}, {"C", "gamma"}}}}));
  // Exactly three paths: a save leaves no temporary file behind.
  EXPECT_EQ(app.fs.FilePaths(), (std::vector<std::string>{"C:\\game\\gta-vc.exe", kGxt, kBackup}));
}

TEST_F(GxtFileTest, ReadOnlyFileLoadsButIsNotSaved) {
  app.fs.PutFile(kGxt, SmallVcFile(), /*read_only=*/true);
  ASSERT_TRUE(LoadGXT(app.context, "american"));
  app.state.IsVC = true;
  // Entries count from 1, so this is MAIN's first entry, "A".
  app.state.Store.SetValue(0, 1, TextFromBytes("changed"));
  EXPECT_FALSE(SaveGXT(app.context, "american"));
  // A single box in total also shows that the load before it raised none.
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "Could not open file for write access (maybe read-only?) !\r\r" + kGxt);
  EXPECT_EQ(app.ui.boxes[0].caption, "Error");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
  EXPECT_EQ(app.File(kGxt), SmallVcFile());
}

TEST_F(GxtFileTest, FailedSaveLeavesTheFileAsItWas) {
  app.fs.PutFile(kGxt, SmallVcFile());
  ASSERT_TRUE(LoadGXT(app.context, "american"));
  app.state.IsVC = true;
  app.state.Store.SetValue(0, 1, TextFromBytes("changed"));
  // open for writing, write, flush, replace: the four operations of a save
  const char* expected_start[] = {"Could not open file for write access (maybe read-only?) !",
                                  "C:\\game\\text\\american.gxt\r\rCould not be saved:\rInjected failure: write",
                                  "C:\\game\\text\\american.gxt\r\rCould not be saved:\rInjected failure: flush",
                                  "C:\\game\\text\\american.gxt\r\rCould not replace the file"};
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    app.ui.boxes.clear();
    // Operations are numbered from the start of the test. With 10 done, step 0 makes the 11th fail
    // (open) and step 3 the 14th (replace). The count is read anew each round because the failed
    // save before it has added to it.
    app.fs.FailOperation(app.fs.OperationCount() + 1 + step);
    EXPECT_FALSE(SaveGXT(app.context, "american"));
    EXPECT_EQ(app.File(kGxt), SmallVcFile());
    EXPECT_EQ(app.fs.FilePaths(), (std::vector<std::string>{"C:\\game\\gta-vc.exe", kGxt, kBackup}));
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_EQ(app.ui.boxes[0].text.rfind(expected_start[step], 0), 0u) << app.ui.boxes[0].text;
    EXPECT_NE(app.ui.boxes[0].text.find("Injected failure"), std::string::npos);
  }
  // No operation has number 0, so this switches the failures off. The store still holds the
  // change, and the same save now goes through.
  app.fs.FailOperation(0);
  EXPECT_TRUE(SaveGXT(app.context, "american"));
  EXPECT_NE(app.File(kGxt), SmallVcFile());
}

TEST_F(GxtFileTest, SaveIntoAMissingTextFolderFailsCleanly) {
  app.state.GamePath = "C:\\nowhere\\";
  // The store is filled by hand because there is no file to load; the save must fail for the
  // folder and not for want of a table.
  app.state.Store.AppendEntry(app.state.Store.AddTable("MAIN"), "A", TextFromBytes("x"));
  EXPECT_FALSE(SaveGXT(app.context, "american"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text.rfind("Could not open file for write access (maybe read-only?) !", 0), 0u);
  EXPECT_TRUE(app.fs.FilePaths().size() == 1u);  // only the game executable
}

}  // namespace
}  // namespace lfx
