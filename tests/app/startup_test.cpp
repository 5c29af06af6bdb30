/*
 * Runs FormCreate, the program's start, on an in-memory disk that holds an executable, a game
 * folder and sometimes a list file. The list comes from the bytes after the executable's plain
 * size or from -FILE=, and the start either patches at once when quiet, leaves the run to the
 * window, or reports an error and asks to terminate. The tests read the result, the shared state,
 * the recorded boxes and the game's text file, so they show both what was decided and whether a
 * run took place.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include "gxt/gxt_format.h"
#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;
using Args = std::vector<std::string>;

const std::string kExe = "C:\\prog\\lingofix.exe";
const std::string kGxt = "C:\\work\\text\\american.gxt";

// The content does not matter, as the program's length is what separates a plain tool from one
// with a list. Whatever a test adds to this string begins exactly where the list is looked for.
std::string Plain() { return std::string(static_cast<size_t>(kPlainExeSize), 'P'); }
std::string VcFile() { return MultiFile({{"MAIN", {{"A", "alpha"}}}}); }

// One plain executable and one vice city game in C:\work, which is also the folder where relative
// list names are found. A test that needs an appended list writes the executable again before it
// calls Start.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.fs.PutFile(kExe, Plain());
    app.fs.PutFile("C:\\work\\gta-vc.exe", "exe");
    app.fs.PutFile(kGxt, VcFile());
  }
  StartupResult Start(const Args& args) { return FormCreate(app.context, args, kExe); }
  // True for a change of whatever kind, so it tells that a run wrote the file but not what it
  // wrote.
  bool Patched() const { return app.File(kGxt) != VcFile(); }
  // Counts boxes and terminate requests from the start of the test, so a caller that loops over
  // several starts has to reset both first.
  void ExpectOneErrorBox(const std::string& text) {
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_EQ(app.ui.boxes[0].text, text);
    EXPECT_EQ(app.ui.boxes[0].caption, "Error");
    EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
    EXPECT_EQ(app.ui.boxes[0].owner, Owner::kNone);
    EXPECT_EQ(app.ui.terminate_requests, 1);
  }

  TestApp app;
};

TEST_F(StartupTest, PlainToolShowsTheFileSelection) {
  // The option is there to show that it has no effect without -FILE=.
  StartupResult result = Start({"-QUIET=1"});
  EXPECT_EQ(result.mode, Mode::kPlain);
  EXPECT_EQ(result.face, Face::kFileSelection);
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(result.run_in_window);
  EXPECT_TRUE(app.ui.boxes.empty());
  EXPECT_FALSE(app.state.UsingFileParam);
}

TEST_F(StartupTest, ShortExecutable) {
  app.fs.PutFile(kExe, Plain().substr(1));
  StartupResult result = Start({});
  // An exact program one byte short is refused, since its length fits neither a plain tool nor one
  // with a list. Where the length is not exact, the same file is an ordinary plain tool.
  if (!kThisPlainProgram.exact) {
    // A stripped Linux program is shorter than its plain size and carries no list.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.mode, Mode::kPlain);
    return;
  }
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.invalid_list);  // there is no list to explain
  ExpectOneErrorBox("Invalid checksum!");
}

// The appended QUIET=0 stands against -QUIET=1 on the command line, which would have patched at
// once had it counted.
TEST_F(StartupTest, StandaloneRunsInTheWindowWithItsOwnOptions) {
  app.fs.PutFile(kExe, Plain() + "950\r\nVC\r\nPATH=C:\\work\r\nASK=0\r\nQUIET=0\r\namerican.MAIN.A=sa\r\n");
  StartupResult result = Start({"-QUIET=1"});  // ignored without -FILE=
  EXPECT_EQ(result.mode, Mode::kStandalone);
  EXPECT_EQ(result.face, Face::kProgress);
  EXPECT_TRUE(result.run_in_window);
  EXPECT_FALSE(app.state.Quiet);
  EXPECT_EQ(app.state.GamePath, "C:\\work\\");
  // The header and the option lines have been taken out, leaving what the run will work through.
  EXPECT_EQ(app.state.Prepared.Lines(), std::vector<std::string>{"american.MAIN.A=sa"});
  EXPECT_FALSE(Patched());  // the timer starts the run
}

// With QUIET=1 the whole run happens inside FormCreate, so the file has changed by the time it
// returns, and the program is asked to end once.
TEST_F(StartupTest, QuietStandalonePatchesAtOnceWithOneBox) {
  app.fs.PutFile(kExe, Plain() + "950\r\nVC\r\nPATH=C:\\work\r\nASK=0\r\nQUIET=1\r\namerican.MAIN.A=quiet\r\n");
  StartupResult result = Start({});
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(result.run_in_window);
  EXPECT_TRUE(Patched());
  EXPECT_EQ(app.ui.terminate_requests, 1);
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].caption, "Operation successful");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kInformation);
}

// The list itself is sound, so the start goes as far as the run, which then finds no file for
// "missing". The second box has to be the abort message and not the success one.
TEST_F(StartupTest, QuietRunThatFailsShowsNoSuccess) {
  app.fs.PutFile(kExe, Plain() + "950\r\nVC\r\nPATH=C:\\work\r\nASK=0\r\nQUIET=1\r\nmissing.MAIN.A=x\r\n");
  StartupResult result = Start({});
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(app.ui.boxes.size(), 2u);
  EXPECT_EQ(app.ui.boxes[1].text, "An error occured while processing missing.GXT . Patch aborted!");
}

// Anything after the plain size counts as a list, down to a single byte. The row with a zero byte
// gives its length, 1 + 9 = 10, because the string would otherwise be taken as empty.
TEST_F(StartupTest, AppendedTextIsValidated) {
  struct Case {
    const char* name;
    std::string appended;
  } cases[] = {
      {"one byte", "9"},
      {"zero byte first", std::string("\0" "950\r\nVC\r\n", 10)},
      {"version too long", "9500\r\nVC\r\nx\r\n"},
      {"version not 9", "095\r\nVC\r\nx\r\n"},
      {"one line", "950\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp fresh;
    fresh.fs.PutFile(kExe, Plain() + c.appended);
    StartupResult result = FormCreate(fresh.context, {}, kExe);
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(fresh.ui.boxes.size(), 1u);
    EXPECT_EQ(fresh.ui.boxes[0].text, "Invalid checksum!");
    EXPECT_EQ(fresh.ui.terminate_requests, 1);
  }
}

// The star stands for the blank in the file's name. The options reach the state just as lines in
// the list would, and PATH gains its closing backslash.
TEST_F(StartupTest, ListFileWithCommandLineOptions) {
  app.fs.PutFile("C:\\work\\my list.skr", "950\r\nVC\r\namerican.MAIN.A=from file\r\n");
  StartupResult result = Start({"-file=my*list.skr", "-QUIET=1", "-ASK=0", "-PATH=C:\\work"});
  EXPECT_EQ(result.mode, Mode::kListFile);
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(app.state.UsingFileParam);
  EXPECT_TRUE(app.state.Quiet);
  EXPECT_FALSE(app.state.AskPath);
  EXPECT_EQ(app.state.GamePath, "C:\\work\\");
  EXPECT_TRUE(Patched());
}

TEST_F(StartupTest, CommandLineOptionsStandInReverseOrder) {
  // Each goes to index 2, so the later argument's line comes first and the earlier one,
  // read last, wins.
  app.fs.PutFile("C:\\work\\list.skr", "950\r\nVC\r\namerican.MAIN.A=x\r\n");
  // Put in at index 2 one after the other, the lines end up as PATH, QUIET=0, QUIET=1. Reading
  // downwards, QUIET=1 comes last and holds.
  StartupResult result = Start({"-FILE=list.skr", "-QUIET=1", "-QUIET=0", "-PATH=C:\\work"});
  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(app.state.Quiet);
  EXPECT_FALSE(result.run_in_window);
  EXPECT_TRUE(Patched());
}

// What holds without options: the current folder as the game path, no folder question, and a run
// in the window.
TEST_F(StartupTest, ListFileDefaultsUseTheWorkingFolderInTheWindow) {
  app.fs.PutFile("C:\\work\\list.skr", "950\r\nVC\r\namerican.MAIN.A=x\r\n");
  StartupResult result = Start({"-FILE=list.skr"});
  EXPECT_TRUE(result.run_in_window);
  EXPECT_EQ(app.state.GamePath, ".\\");
  EXPECT_FALSE(app.state.AskPath);
}

// The appended list would run quietly and the file's in the window, so run_in_window already shows
// which of them was taken, options included.
TEST_F(StartupTest, StandaloneStartedWithAListFileUsesTheFile) {
  app.fs.PutFile(kExe, Plain() + "950\r\nVC\r\nQUIET=1\r\namerican.MAIN.A=appended\r\n");
  app.fs.PutFile("C:\\work\\list.skr", "950\r\nVC\r\nQUIET=0\r\namerican.MAIN.A=file\r\n");
  StartupResult result = Start({"-FILE=list.skr"});
  EXPECT_TRUE(result.run_in_window);
  EXPECT_EQ(app.state.Prepared.Lines(), std::vector<std::string>{"american.MAIN.A=file"});
}

// An option line does not make up for a missing type line, as short.skr shows. The last row is
// refused for its options: a quiet run cannot also ask for the folder.
TEST_F(StartupTest, ListFileRefusals) {
  app.fs.PutFile("C:\\work\\empty.skr", "");
  app.fs.PutFile("C:\\work\\short.skr", "950\r\n");
  app.fs.PutFile("C:\\work\\badversion.skr", "95\r\nVC\r\nx\r\n");
  app.fs.PutFile("C:\\work\\conflict.skr", "950\r\nVC\r\nx\r\n");
  struct Case {
    Args args;
    std::string text;
  } cases[] = {
      {{"-FILE=absent.skr"}, "Could not open file \"absent.skr\"!"},
      {{"-FILE="}, "Could not open file \"\"!"},
      {{"-FILE=empty.skr"}, "Invalid checksum!"},
      {{"-FILE=short.skr", "-QUIET=1"}, "Invalid checksum!"},
      {{"-FILE=badversion.skr"}, "Invalid checksum!"},
      {{"-FILE=conflict.skr", "-QUIET=1", "-ASK=1"}, "Invalid checksum!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // The cases share one app, so what ExpectOneErrorBox counts is set back before each start.
    app.ui.boxes.clear();
    app.ui.terminate_requests = 0;
    StartupResult result = Start(c.args);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.run_in_window);
    // Marks a list that was read and refused; a file that could not be opened does not set it.
    EXPECT_EQ(result.invalid_list, c.text == "Invalid checksum!");
    ExpectOneErrorBox(c.text);
    EXPECT_FALSE(Patched());
    // An empty log shows that no run was begun.
    EXPECT_TRUE(app.ui.log.empty());
  }
}

// Both header lines are valid, so this list passes the check that gives "Invalid checksum!" and is
// refused for having no entries, under the program's own caption instead of "Error".
TEST_F(StartupTest, HeaderAloneIsRefusedWithoutARun) {
  app.fs.PutFile("C:\\work\\header.skr", "950\r\nVC\r\n");
  StartupResult result = Start({"-FILE=header.skr"});
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.run_in_window);
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].caption, "gta Lingofix");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
  EXPECT_EQ(app.ui.boxes[0].text, "The list holds no entries");
}

TEST_F(StartupTest, UnreadableExecutableOrListIsReported) {
  app.fs.PutFile("C:\\work\\list.skr", "950\r\nVC\r\namerican.MAIN.A=x\r\n");
  // Operations 1 and 2 open and read the executable, 3 and 4 the list.
  for (int k : {1, 2, 3}) {
    SCOPED_TRACE(k);
    TestApp fresh;
    fresh.fs.PutFile(kExe, Plain());
    fresh.fs.PutFile("C:\\work\\list.skr", "950\r\nVC\r\namerican.MAIN.A=x\r\n");
    // The loop values 1, 2 and 3 become operations 1, 3 and 4: opening the executable, opening the
    // list and reading the list. Operation 2 is left out.
    fresh.fs.FailOperation(k + (k > 1 ? 1 : 0));
    StartupResult result = FormCreate(fresh.context, {"-FILE=list.skr"}, kExe);
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(fresh.ui.boxes.size(), 1u);
    EXPECT_EQ(fresh.ui.boxes[0].caption, "gta Lingofix");
    EXPECT_NE(fresh.ui.boxes[0].text.find(k == 1 ? "program file" : "patch list"), std::string::npos)
        << fresh.ui.boxes[0].text;
    EXPECT_EQ(fresh.ui.terminate_requests, 1);
  }
}

}  // namespace
}  // namespace lfx
