// Bad inputs of every class through a whole quiet start-up and run: each gets a message and
// leaves the game folder as it was (a backup copy, where one was made, equals the original).
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "app/startup.h"
#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

const std::string kExe = "C:\\prog\\lingofix.exe";
const std::string kText = "C:\\game\\text\\";
// Lies inside the text folder, so the checks tell copies from game files by this prefix.
const std::string kBackups = "C:\\game\\text\\gta Lingofix Backup\\";

// The layout with a table directory in front, here naming MAIN and T1.
std::string VcFile() { return MultiFile({{"MAIN", {{"A", "alpha"}, {"B", "beta"}}}, {"T1", {{"C", "gamma"}}}}); }
// The layout without a directory: one bare key block, which the messages call table MAIN.
std::string G3File() { return KeyBlock({{"A", "alpha"}, {"B", "beta"}}); }
// A well-formed block to put behind a broken directory, so that the block itself gives no reason
// for refusal.
std::string Good() { return KeyBlock({{"K", "v"}}); }

struct Outcome {
  bool ok;
  std::vector<RecordedBox> boxes;
  std::string all_text;  // every box's text, joined
};

class BadInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start-up reads the program file too, so one of the length kPlainExeSize has to exist.
    app.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
    app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    app.fs.PutFile(kText + "american.gxt", VcFile());
    app.fs.PutFile(kText + "three.gxt", G3File());
  }

  // Runs a whole quiet start-up with the list and compares the files present afterwards with a
  // snapshot taken just before. For lists that must be refused only: a changed game file or a
  // success box fails the test. Boxes add up in app.ui, so a caller that loops clears them first.
  Outcome Run(const std::string& list, const std::string& game = "C:\\game") {
    app.fs.PutFile("C:\\work\\list.skr", list);
    for (const std::string& path : app.fs.FilePaths()) {
      // A copy left by an earlier run would hold that run's file and fail the comparison with the
      // present one.
      if (path.rfind(kBackups, 0) == 0) app.fs.RemoveFile(path);  // each run makes its own
    }
    std::map<std::string, std::string> before;
    // Taken after the list is written and the old copies are gone, so what differs later comes
    // from the run.
    for (const std::string& path : app.fs.FilePaths()) before[path] = app.File(path);
    StartupResult result = FormCreate(app.context, {"-FILE=list.skr", "-PATH=" + game, "-QUIET=1"}, kExe);
    Outcome outcome{result.ok, app.ui.boxes, ""};
    for (const RecordedBox& box : app.ui.boxes) outcome.all_text += box.text + "\n";
    // The proof that the folder is untouched.
    for (const std::string& path : app.fs.FilePaths()) {
      if (path == "C:\\work\\list.skr") continue;
      if (path.rfind(kBackups, 0) == 0) {
        std::string name = path.substr(kBackups.size());
        // Cuts the 9 characters of the subfolder, so that Original\american.gxt is compared with
        // american.gxt as well.
        if (name.rfind("Original\\", 0) == 0) name = name.substr(9);  // the first backup, also kept
        std::string original = kText + name;
        // The map's keys are spelled as FilePaths gives them, so the path put together here is
        // normalized for the lookup.
        EXPECT_EQ(app.File(path), before[app.fs.Normalize(original)]) << path;
        continue;
      }
      EXPECT_TRUE(before.count(path)) << "new file " << path;
      EXPECT_TRUE(app.File(path) == before[path]) << "changed " << path;
    }
    for (const RecordedBox& box : app.ui.boxes) EXPECT_NE(box.caption, "Operation successful");
    return outcome;
  }

  TestApp app;
};

// Cuts each file at every length from 0, an empty file, to one byte short of whole. The full
// length is left out because it would be patched.
TEST_F(BadInputsTest, EveryTruncationOfEitherLayoutIsRefused) {
  struct Layout {
    const char* file;
    std::string bytes;
    const char* list;
  } layouts[] = {{"american", VcFile(), "950\r\nVC\r\namerican.MAIN.A=x\r\n"},
                 {"three", G3File(), "950\r\nG3\r\nthree.MAIN.A=x\r\n"}};
  for (const Layout& layout : layouts) {
    for (size_t cut = 0; cut < layout.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(layout.file) + " cut at " + std::to_string(cut));
      // Run copies all boxes recorded so far, so the last one could otherwise stem from the
      // previous cut.
      app.ui.boxes.clear();
      app.fs.PutFile(kText + layout.file + ".gxt", layout.bytes.substr(0, cut));
      Outcome outcome = Run(layout.list);
      EXPECT_FALSE(outcome.ok);
      ASSERT_FALSE(outcome.boxes.empty());
      // Other boxes may come before; the one that names the file and the abort has to be the last.
      EXPECT_EQ(outcome.boxes.back().text,
                std::string("An error occured while processing ") + layout.file + ".GXT . Patch aborted!");
    }
    // The next layout starts with this file whole again.
    app.fs.PutFile(kText + layout.file + ".gxt", layout.bytes);
  }
}

TEST_F(BadInputsTest, EachClassGetsItsMessage) {
  struct Row {
    const char* name;
    // Damages the game folder after both files have been put back. A directory row is an 8-byte
    // name and a 4-byte position. With one row the directory ends at byte 4 + 4 + 12 = 20, so
    // position 8 falls inside it and 9999 lies past the end of the file. 129 rows are one more
    // than the 128 allowed.
    std::function<void(TestApp&)> prepare;
    std::string list;
    // Part of the text is enough, and it may stand in any of the boxes.
    const char* message;
    // Only the last row names another folder, one that has the program but no text folder.
    const char* game = "C:\\game";  // the command line's -PATH=
  } rows[] = {
      {"negative directory length", [](TestApp& a) { a.fs.PutFile(kText + "american.gxt", "TABL" + I32(-12)); },
       "950\r\nVC\r\namerican.MAIN.A=x\r\n", "Table directory length out of range!"},
      {"directory beyond the file", [](TestApp& a) { a.fs.PutFile(kText + "american.gxt", "TABL" + I32(240)); },
       "950\r\nVC\r\namerican.MAIN.A=x\r\n", "Table directory length out of range!"},
      {"directory of 129 rows",
       [](TestApp& a) { a.fs.PutFile(kText + "american.gxt", "TABL" + I32(129 * 12) + std::string(129 * 12, 'A')); },
       "950\r\nVC\r\namerican.MAIN.A=x\r\n", "More than 128 tables!"},
      {"block past the end",
       [](TestApp& a) { a.fs.PutFile(kText + "american.gxt", "TABL" + I32(12) + Name8("MAIN") + I32(9999) + Good()); },
       "950\r\nVC\r\namerican.MAIN.A=x\r\n", "Table block position out of range (table MAIN)!"},
      {"block inside the directory",
       [](TestApp& a) { a.fs.PutFile(kText + "american.gxt", "TABL" + I32(12) + Name8("MAIN") + I32(8) + Good()); },
       "950\r\nVC\r\namerican.MAIN.A=x\r\n", "Table block position out of range (table MAIN)!"},
      {"negative key block length", [](TestApp& a) { a.fs.PutFile(kText + "three.gxt", "TKEY" + I32(-12) + "TDAT"); },
       "950\r\nG3\r\nthree.MAIN.A=x\r\n", "Key block length out of range (table MAIN)!"},
      {"key block of 16384 rows",
       [](TestApp& a) {
         // One row of 12 bytes more than the 16383 allowed.
         a.fs.PutFile(kText + "three.gxt", "TKEY" + I32(16384 * 12) + std::string(16384 * 12, '\0') + "TDAT" + I32(2) +
                                               Units(""));
       },
       "950\r\nG3\r\nthree.MAIN.A=x\r\n", "More than 16383 entries (table MAIN)!"},
      {"offset past the text data",
       [](TestApp& a) {
         // A key row holds the text offset first and the name second, the reverse of a directory
         // row. The text data is 4 bytes long, so offset 64 is beyond it.
         a.fs.PutFile(kText + "three.gxt", "TKEY" + I32(12) + I32(64) + Name8("A") + "TDAT" + I32(4) + Units("v"));
       },
       "950\r\nG3\r\nthree.MAIN.A=x\r\n", "Text offset out of range (table MAIN, key A)!"},
      {"text without terminator",
       [](TestApp& a) {
         a.fs.PutFile(kText + "three.gxt", "TKEY" + I32(12) + I32(0) + Name8("A") + "TDAT" + I32(4) + "v\0w");
       },
       "950\r\nG3\r\nthree.MAIN.A=x\r\n", "Text without terminator (table MAIN, key A)!"},
      {"list growing a table past 16383",
       [](TestApp&) {},
       [] {
         std::string list = "950\r\nVC\r\n";  // MAIN holds 2 entries already
         // The new keys N0 to N16381 bring the table to 16384 entries, one too many. With one key
         // less it would be exactly full.
         for (int i = 0; i < 16382; ++i) list += "american.MAIN.N" + std::to_string(i) + "=x\r\n";
         return list;
       }(),
       "Table MAIN of american.GXT would hold more than 16383 entries. Patch aborted!"},
      {"unsafe file name", [](TestApp&) {}, "950\r\nVC\r\n..\\..\\windows\\system.MAIN.A=x\r\n",
       "is not a plain GXT file name."},
      {"device file name", [](TestApp&) {}, "950\r\nVC\r\nNUL.MAIN.A=x\r\n", "is not a plain GXT file name."},
      {"read-only file", [](TestApp& a) { a.fs.PutFile(kText + "american.gxt", VcFile(), true); },
       "950\r\nVC\r\namerican.MAIN.A=x\r\n", "Could not open file for write access (maybe read-only?) !"},
      {"file that is a folder", [](TestApp& a) { a.fs.PutFolder(kText + "folder.gxt"); },
       "950\r\nVC\r\nfolder.MAIN.A=x\r\n", "File not accessible:\rC:\\game\\text\\folder.gxt"},
      {"missing text folder", [](TestApp& a) { a.fs.PutFile("C:\\bare\\gta-vc.exe", "exe"); },
       "950\r\nVC\r\namerican.MAIN.A=x\r\n", "File not accessible:\rC:\\bare\\text\\american.gxt", "C:\\bare"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    app.ui.boxes.clear();
    // Undoes what the previous row did to the two files, so that each row fails for its own
    // reason.
    app.fs.PutFile(kText + "american.gxt", VcFile());
    app.fs.PutFile(kText + "three.gxt", G3File());
    row.prepare(app);
    Outcome outcome = Run(row.list, row.game);
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.all_text.find(row.message), std::string::npos) << outcome.all_text;
  }
}

// These lists succeed and change american.gxt, so they can't go through Run, which expects an
// untouched folder.
TEST_F(BadInputsTest, OddButValidListsPatchAsWritten) {
  struct Row {
    const char* name;
    // The list with a zero byte is built with an explicit length, as the literal would otherwise
    // end at that byte. The long line carries 10 << 20, or 10485760, characters of text.
    std::string list;
    std::string expected_a;
  } rows[] = {
      {"zero byte ends the list", std::string("950\r\nVC\r\namerican.MAIN.A=zero\0\r\namerican.MAIN.A=zzz\r\n", 45),
       "zero"},
      {"CR-only line ends", "950\rVC\ramerican.MAIN.A=cr only\r", "cr only"},
      {"10 MB line", "950\r\nVC\r\namerican.MAIN.A=" + std::string(10 << 20, 'x') + "\r\n", std::string(10 << 20, 'x')},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new program state for each row, so the store read below was filled by this row's run
    // alone.
    TestApp fresh;
    fresh.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
    fresh.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
    fresh.fs.PutFile(kText + "american.gxt", VcFile());
    fresh.fs.PutFile("C:\\work\\list.skr", row.list);
    StartupResult result = FormCreate(fresh.context, {"-FILE=list.skr", "-PATH=C:\\game", "-QUIET=1"}, kExe);
    EXPECT_TRUE(result.ok);
    // Reads key A of MAIN from the store the run leaves in memory, not from the written file. The
    // expected bytes are converted first, to compare like with like.
    EXPECT_EQ(fresh.state.Store.Table(0).Entries[1].Value(), TextFromBytes(row.expected_a));
  }
}

}  // namespace
}  // namespace lfx
