#include "run/gxt_file.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>

#include "base/content_hash.h"
#include "run/run_record.h"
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
  app.clock.now = 1767366000000000000;
  LoadAndChange(SmallVcFile());
  const size_t loaded = app.fs.Journal().size();
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  const std::vector<std::string> load(app.fs.Journal().begin(), app.fs.Journal().begin() + static_cast<long>(loaded));
  const std::vector<std::string> steps(app.fs.Journal().begin() + static_cast<long>(loaded), app.fs.Journal().end());
  const std::string record = kBackup + ".run", record_temporary = record + ".lfx-new-4";
  const std::vector<std::string> renames = {
      // the last look, then only renames, each flushed with its folder
      "stamp " + kGxt, "replace " + kOriginal, "flush folder " + kOriginal, "replace " + kBackup,
      "flush folder " + kBackup, "replace " + record, "flush folder " + record, "replace " + kGxt,
      "flush folder " + kGxt};
  std::vector<std::string> expected;
  if (HelpersOf(app.services.side_work) > 0) {
    // With helpers the copies are made as the file is loaded, beside it, each read back and
    // compared with what the run read; at the save the file itself must still be that.
    const std::string kept = kGxt + ".lfx-new-1", kept_original = kGxt + ".lfx-new-2";
    const std::string temporary = kGxt + ".lfx-new-3";
    for (const std::string& copy : {kept, kept_original}) {
      for (const std::string& step : {"open " + kGxt, "read " + kGxt, "open for writing " + copy, "write " + copy,
                                      "flush " + copy, "open " + copy, "read " + copy}) {
        EXPECT_NE(std::find(load.begin(), load.end(), step), load.end()) << step;
      }
    }
    expected = {"open for writing " + temporary, "write " + temporary, "flush " + temporary, "stamp " + kGxt,
                "create folder C:\\game\\text\\gta Lingofix Backup",
                "create folder C:\\game\\text\\gta Lingofix Backup\\Original",
                "open " + kGxt, "read " + kGxt,
                "open for writing " + record_temporary, "write " + record_temporary, "flush " + record_temporary};
  } else {
    const std::string temporary = kGxt + ".lfx-new-1";
    const std::string kept = kBackup + ".lfx-new-2", kept_original = kOriginal + ".lfx-new-3";
    expected = {"open for writing " + temporary, "write " + temporary, "flush " + temporary, "stamp " + kGxt,
                "create folder C:\\game\\text\\gta Lingofix Backup",
                "create folder C:\\game\\text\\gta Lingofix Backup\\Original",
                // the backup: a copy, read back and compared with what the run read
                "open " + kGxt, "read " + kGxt, "open for writing " + kept, "write " + kept, "flush " + kept,
                "open " + kept, "read " + kept,
                // the original, from the backup's copy, and the record of the run
                "open " + kept, "read " + kept, "open for writing " + kept_original, "write " + kept_original,
                "flush " + kept_original, "open for writing " + record_temporary, "write " + record_temporary,
                "flush " + record_temporary};
  }
  expected.insert(expected.end(), renames.begin(), renames.end());
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(app.File(kBackup), SmallVcFile());
  EXPECT_EQ(app.File(kOriginal), SmallVcFile());
  EXPECT_FALSE(app.fs.SameFile(kBackup, kOriginal));
  RunRecord written;
  ASSERT_TRUE(ParseRunRecord(app.File(record), written)) << app.File(record);
  EXPECT_EQ(written.time, 1767366000000000000);
  EXPECT_EQ(written.size, static_cast<int64_t>(SmallVcFile().size()));
  EXPECT_EQ(written.hash, HashOf(SmallVcFile()));
  EXPECT_EQ(app.fs.FilePaths(), (std::vector<std::string>{"C:\\game\\gta-vc.exe", kGxt, kOriginal, kBackup, record}));
}

// Copies made alongside lie beside the game's file; where they cannot be moved into the
// backup folder (one on another file system), the save makes them there as it does without
// helpers. Without helpers the same failure stops the save, nothing kept or replaced.
TEST_P(GxtSaveTest, CopiesThatCannotMoveIntoTheBackupFolderAreMadeThere) {
  LoadAndChange(SmallVcFile());
  app.fs.BeforeOperation("replace", kOriginal, [this] { app.fs.FailOperation(app.fs.OperationCount()); });
  const bool saved = SaveGXT(app.context, "american");
  EXPECT_TRUE(Temporaries().empty());
  if (HelpersOf(app.services.side_work) > 0) {
    EXPECT_TRUE(saved);
    EXPECT_TRUE(app.ui.boxes.empty());
    EXPECT_NE(app.File(kGxt), SmallVcFile());
    EXPECT_EQ(app.File(kBackup), SmallVcFile());
    EXPECT_EQ(app.File(kOriginal), SmallVcFile());
    EXPECT_FALSE(app.fs.SameFile(kBackup, kOriginal));
    // The second move is of a copy made in the backup folder.
    EXPECT_EQ(std::count(app.fs.Journal().begin(), app.fs.Journal().end(), "replace " + kOriginal), 2);
  } else {
    EXPECT_FALSE(saved);
    EXPECT_EQ(app.File(kGxt), SmallVcFile());
    EXPECT_EQ(app.File(kOriginal), "<missing>");
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_EQ(app.ui.boxes[0].text.rfind("american.gxt\r\rCould not make the backup copy " + kOriginal, 0), 0u);
  }
}

// Another program that writes the file in place at any moment up to the renames: the bytes
// kept must be the bytes read, and the file must be as read at the last look. Nothing is
// replaced, the backup is as it was, and no temporary stays.
TEST_P(GxtSaveTest, AChangeUpToTheRenamesIsRefused) {
  app.fs.PutFile(kBackup, "older backup");
  // As large as the file read: only the bytes tell them apart.
  const std::string other = MultiFile({{"MAIN", {{"A", "omega"}}}, {"T1", {{"B", "beta"}}}});
  struct Case {
    const char* name;
    const char* before;  // the operation on the game's file that the write comes just before
    bool stamped;        // with a new stamp, or (within the stamp's granularity) without one
  } cases[] = {
      {"before the copy, unstamped", "open", false},
      {"before the last look", "stamp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.ui.boxes.clear();
    app.state.BackedUp.clear();
    LoadAndChange(SmallVcFile());
    int looks = 0;
    auto write = [&] {
      ++looks;
      c.stamped ? app.fs.WriteInPlace(kGxt, other) : app.fs.WriteInPlaceUnstamped(kGxt, other);
    };
    if (std::string(c.before) == "stamp") {
      // The first look at the stamp is the early one; the write comes before the last.
      app.fs.BeforeOperation("stamp", kGxt, [&] { app.fs.BeforeOperation("stamp", kGxt, write); });
    } else {
      app.fs.BeforeOperation(c.before, kGxt, write);
    }
    EXPECT_FALSE(SaveGXT(app.context, "american"));
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(app.File(kGxt), other);
    EXPECT_EQ(app.File(kBackup), "older backup");
    EXPECT_EQ(app.File(kOriginal), "<missing>");
    EXPECT_EQ(app.File(kBackup + ".run"), "<missing>");
    EXPECT_TRUE(Temporaries().empty());
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_EQ(app.ui.boxes[0].text, kGxt + "\r\rAnother program changed the file while this run worked on it, so it "
                                           "was not replaced. Run again once the other program is done.");
  }
}

// Kept copies are files of their own: a program that writes the game's file in place after
// the save, or the backup in place, reaches nothing else.
TEST_P(GxtSaveTest, WritesInPlaceAfterTheSaveReachNoOtherFile) {
  LoadAndChange(SmallVcFile());
  ASSERT_TRUE(SaveGXT(app.context, "american"));
  const std::string patched = app.File(kGxt);
  app.fs.WriteInPlace(kGxt, "an editor's bytes");
  app.fs.WriteInPlace(kBackup, patched);
  EXPECT_EQ(app.File(kOriginal), SmallVcFile());
  EXPECT_FALSE(app.fs.SameFile(kGxt, kBackup));
  EXPECT_FALSE(app.fs.SameFile(kGxt, kOriginal));
  EXPECT_FALSE(app.fs.SameFile(kBackup, kOriginal));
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
  EXPECT_EQ(app.fs.FilePaths(),
            (std::vector<std::string>{"C:\\game\\gta-vc.exe", kGxt, kOriginal, kBackup, kBackup + ".run"}));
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
    ASSERT_EQ(app.ui.boxes.size(), 1u) << failed;
    EXPECT_TRUE(Temporaries().empty()) << failed;
    for (const std::string& kept : {kBackup, kOriginal}) {
      EXPECT_TRUE(app.File(kept) == "<missing>" || app.File(kept) == SmallVcFile()) << failed;
    }
    EXPECT_TRUE(app.ui.boxes[0].text.find("Injected failure") != std::string::npos ||
                app.ui.boxes[0].text.find(app.fs.FailedPath()) != std::string::npos)
        << app.ui.boxes[0].text;
    if (failed == "flush folder " + kGxt) {
      // The last step: the file was replaced, and the message says so.
      EXPECT_NE(app.File(kGxt), SmallVcFile());
      EXPECT_EQ(app.ui.boxes[0].text, kGxt + "\r\rwas replaced with its patched version, but it may not be on the "
                                             "disk yet: the system could not flush the folder that holds it:\r"
                                             "Injected failure: flush folder " + kGxt + "\rThe run stops here.");
      break;
    }
    EXPECT_EQ(app.File(kGxt), SmallVcFile()) << failed;
  }
  // open, write and flush the new file, a look, two folders; copy the backup (open, read,
  // open, write, flush), read it back (open, read), copy it as the original (five), write the
  // record (open, write, flush), the last look, and four renames and flushes of folders
  EXPECT_EQ(step, 30);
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
