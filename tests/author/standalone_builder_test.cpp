/*
 * Builds standalone patchers in a test file system and checks their bytes, the boxes shown and the
 * files left behind. BuildStandalone copies the program, puts the loaded list with its option
 * lines behind it and writes the result under the chosen name; Appended cuts the program off
 * again. Two tests hand the built file to FormCreate in a second TestApp, which must read the
 * options and entries back. The failure test counts the operations of a trial build first, then
 * makes the chosen one fail in a new app. Boxes and questions pile up in the app's ui, so loops
 * that share one app clear them before each build.
 */
#include "author/standalone_builder.h"

#include <gtest/gtest.h>

#include <map>

#include "app/startup.h"
#include "run/patch_run.h"
#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

const std::string kExe = "C:\\prog\\lingofix.exe";

class StandaloneBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program is exactly kPlainExeSize bytes long, so whatever lies beyond that offset in a
    // patcher was appended by the build.
    app.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
    // The b entry stands before the a entry on purpose: a patcher must keep this order, while the
    // list prepared at its start is sorted, and the tests can tell the two apart.
    app.state.Patches.SetText("950\r\nVC\r\nb.MAIN.K=2\r\na.MAIN.K=1\r\n");
  }
  // Returns what follows the program's bytes: an empty string if nothing does, and "<short>" for a
  // file smaller than the program, for which substr would throw.
  std::string Appended(const std::string& output) {
    std::string data = app.File(output);
    return data.size() >= static_cast<size_t>(kPlainExeSize) ? data.substr(static_cast<size_t>(kPlainExeSize))
                                                             : "<short>";
  }
  TestApp app;
};

TEST_F(StandaloneBuilderTest, InitialValuesWriteIntoTheWorkingFolder) {
  StandaloneOptions options;
  ASSERT_TRUE(BuildStandalone(app.context, options, kExe, "list.skr"));
  // The three option lines go between the two header lines and the entries, and the entries keep
  // the order of the loaded list.
  std::string expected = "950\r\nVC\r\nPATH=..\\\r\nASK=0\r\nQUIET=0\r\nb.MAIN.K=2\r\na.MAIN.K=1\r\n";
  EXPECT_EQ(Appended("C:\\work\\gxtpatch.exe"), expected);
  EXPECT_EQ(app.File("C:\\work\\gxtpatch.exe").size(), static_cast<size_t>(kPlainExeSize) + expected.size());
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "Creation of\r\rC:\\work\\gxtpatch.exe\r\rsuccessful.");
  EXPECT_EQ(app.ui.boxes[0].caption, "LFX Standalone");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kInformation);
  EXPECT_EQ(app.ui.boxes[0].owner, Owner::kMainWindow);
}

TEST_F(StandaloneBuilderTest, EveryBuildCarriesExactlyThreeOptions) {
  StandaloneOptions quiet;
  quiet.SetQuiet(true);
  // An empty path still gets its line, "PATH=", so the count of three option lines does not depend
  // on the values.
  quiet.path = "";
  quiet.file_name = "C:\\out\\q.exe";
  app.fs.PutFolder("C:\\out");
  app.fs.PutFile("C:\\out\\q.exe", "an older file");
  app.ui.AnswerQuestion(true);  // replace it
  ASSERT_TRUE(BuildStandalone(app.context, quiet, kExe, "list.skr"));
  app.fs.PutFile("C:\\game\\gta-vc.exe", "x");
  app.ui.AnswerFolder("C:\\game");
  // The run shares app.state with both builds. If a build or the run left option lines in the
  // loaded list, the second patcher would differ from the text expected below.
  cmdPatchClick(app.context);  // a run in between changes nothing for the next build
  // The first build's patcher now lies at the output path, so the second build has to ask again.
  app.ui.AnswerQuestion(true);
  ASSERT_TRUE(BuildStandalone(app.context, quiet, kExe, "list.skr"));
  EXPECT_EQ(Appended("C:\\out\\q.exe"), "950\r\nVC\r\nPATH=\r\nASK=0\r\nQUIET=1\r\nb.MAIN.K=2\r\na.MAIN.K=1\r\n");
}

TEST_F(StandaloneBuilderTest, ACopyStartsWithTheChosenOptions) {
  StandaloneOptions options;
  options.SetAsk(true);
  options.path = "C:\\game";
  ASSERT_TRUE(BuildStandalone(app.context, options, kExe, "list.skr"));
  // A second app with its own files and state: the options can reach it only through the bytes of
  // the patcher.
  TestApp copy;
  copy.fs.PutFile("C:\\sa.exe", app.File("C:\\work\\gxtpatch.exe"));
  StartupResult result = FormCreate(copy.context, {}, "C:\\sa.exe");
  EXPECT_EQ(result.mode, Mode::kStandalone);
  EXPECT_TRUE(result.run_in_window);
  EXPECT_TRUE(copy.state.AskPath);
  EXPECT_FALSE(copy.state.Quiet);
  // The patcher carries the path as it was given, without a closing backslash; the start adds it.
  EXPECT_EQ(copy.state.GamePath, "C:\\game\\");
  // The header and option lines are gone from the prepared list, and its entries are sorted.
  EXPECT_EQ(copy.state.Prepared.Lines(), (std::vector<std::string>{"a.MAIN.K=1", "b.MAIN.K=2"}));
}

// The number of the first operation of a build into `output` that begins with `what`.
int OperationOfBuild(const std::string& output, const std::string& what) {
  // The trial build uses the same program size and list as the failing build in
  // FailedBuildLeavesNoBrokenPatcher, so both go through the same operations up to the failure.
  TestApp dry;
  dry.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
  dry.state.Patches.SetText("950\r\nVC\r\na.MAIN.K=1\r\n");
  StandaloneOptions options;
  options.file_name = output;
  const int before = dry.fs.OperationCount();
  EXPECT_TRUE(BuildStandalone(dry.context, options, kExe, "list.skr"));
  const std::vector<std::string>& journal = dry.fs.Journal();
  for (size_t k = 0; k < journal.size(); ++k) {
    // Journal indexes start at 0 and operation numbers at 1, hence k + 1. Operations from the
    // set-up are passed over, and the result is relative to the build's start: with 3 operations
    // before it, a match at index 6 is operation 7, the build's fourth.
    if (journal[k].rfind(what, 0) == 0 && static_cast<int>(k) + 1 > before) return static_cast<int>(k) + 1 - before;
  }
  // The caller takes 0 to mean that nothing is to fail, so a prefix that matches no operation is
  // recorded as a test failure here.
  ADD_FAILURE() << "no operation " << what;
  return 0;
}

// A list's own option lines give way to the builder's: behind them a patcher's run would read
// them as entries and refuse the list.
TEST_F(StandaloneBuilderTest, TheListsOwnOptionsGiveWayToTheBuilders) {
  app.state.Patches.SetText("950\r\nVC\r\nPATH=..\\\r\nQUIET=1\r\nASK=0\r\namerican.MAIN.A=x\r\n");
  StandaloneOptions options;
  options.SetQuiet(true);
  options.path = "C:\\game";
  ASSERT_TRUE(BuildStandalone(app.context, options, kExe, "list.skr"));
  EXPECT_EQ(Appended("C:\\work\\gxtpatch.exe"), "950\r\nVC\r\nPATH=C:\\game\r\nASK=0\r\nQUIET=1\r\namerican.MAIN.A=x\r\n");
  TestApp player;
  player.fs.PutFile("C:\\sa.exe", app.File("C:\\work\\gxtpatch.exe"));
  player.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  // The game file needs the table MAIN with the key A, since the list's one entry changes that
  // text.
  player.fs.PutFile("C:\\game\\text\\american.gxt", testing_bytes::MultiFile({{"MAIN", {{"A", "alpha"}}}}));
  // With QUIET=1 the patch run takes place inside this call: no click follows, yet the success box
  // is checked below.
  StartupResult result = FormCreate(player.context, {}, "C:\\sa.exe");
  EXPECT_EQ(result.mode, Mode::kStandalone);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(player.state.GamePath, "C:\\game\\");
  // Stops the test on an empty list of boxes, on which back() would be undefined.
  ASSERT_FALSE(player.ui.boxes.empty());
  EXPECT_EQ(player.ui.boxes.back().caption, "Operation successful");
}

TEST_F(StandaloneBuilderTest, FailedBuildLeavesNoBrokenPatcher) {
  // The fail texts are prefixes of journal lines. "read C:\\prog" names the folder so that it
  // matches the reading of the program and not some other read.
  struct Case {
    const char* name;
    std::string output;
    const char* fail;  // the operation made to fail; null: none
    const char* failed;
  } cases[] = {
      {"folder missing", "C:\\nowhere\\p.exe", nullptr, "Writing the patcher failed"},
      {"program unread", "C:\\work\\p.exe", "read C:\\prog", "Reading the program failed"},
      {"temporary not made", "C:\\work\\p.exe", "open for writing", "Writing the patcher failed"},
      {"write fails", "C:\\work\\p.exe", "write", "Writing the patcher failed"},
      {"flush fails", "C:\\work\\p.exe", "flush", "Writing the patcher failed"},
      {"rename fails", "C:\\work\\p.exe", "replace", "Writing the patcher failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int fail_at = c.fail ? OperationOfBuild(c.output, c.fail) : 0;
    TestApp fresh;
    fresh.fs.PutFile(kExe, std::string(static_cast<size_t>(kPlainExeSize), 'P'));
    fresh.state.Patches.SetText("950\r\nVC\r\na.MAIN.K=1\r\n");
    StandaloneOptions options;
    options.file_name = c.output;
    // FailOperation counts from the app's creation, so the operations already done by this app are
    // added to the build's own number.
    if (fail_at) fresh.fs.FailOperation(fresh.fs.OperationCount() + fail_at);
    const auto before = fresh.fs.FilePaths();
    EXPECT_FALSE(BuildStandalone(fresh.context, options, kExe, "list.skr"));
    EXPECT_EQ(fresh.fs.FilePaths(), before);  // no patcher, no temporary
    ASSERT_EQ(fresh.ui.boxes.size(), 1u);
    EXPECT_EQ(fresh.ui.boxes[0].icon, Icon::kError);
    EXPECT_NE(fresh.ui.boxes[0].text.find(fresh.fs.FullPath(c.output)), std::string::npos);
    EXPECT_NE(fresh.ui.boxes[0].text.find(c.failed), std::string::npos) << fresh.ui.boxes[0].text;
  }
}

TEST_F(StandaloneBuilderTest, AnExistingFileIsReplacedOnlyWhenTheUserOrTheCallerSaysSo) {
  const std::string output = "C:\\work\\old.exe";
  // In the last two cases the prepared answer is the opposite of the expected result, so a build
  // that asked in spite of kRefuse or kReplace would also end the wrong way. A null box means that
  // a declined build shows nothing.
  struct Case {
    const char* name;
    ExistingOutput existing;
    bool answer;
    bool built;
    size_t questions;
    const char* box;  // the start of the one box shown
  } cases[] = {
      {"asked, yes", ExistingOutput::kAsk, true, true, 1, "Creation of"},
      {"asked, no", ExistingOutput::kAsk, false, false, 1, nullptr},
      {"refused", ExistingOutput::kRefuse, true, false, 0, "Could not create\r\rC:\\work\\old.exe\r\rThe file exists "
                                                              "already; --force replaces it."},
      {"forced", ExistingOutput::kReplace, false, true, 0, "Creation of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.ui.boxes.clear();
    app.ui.questions.clear();
    // Restores the old content for each case, since a case that built has replaced it; "keep me"
    // afterwards shows that the file was left alone.
    app.fs.PutFile(output, "keep me");
    app.ui.AnswerQuestion(c.answer);
    StandaloneOptions options;
    options.file_name = output;
    EXPECT_EQ(BuildStandalone(app.context, options, kExe, "list.skr", c.existing), c.built);
    ASSERT_EQ(app.ui.questions.size(), c.questions);
    if (c.questions) {
      EXPECT_EQ(app.ui.questions[0].caption, "LFX Standalone");
      EXPECT_EQ(app.ui.questions[0].text, "C:\\work\\old.exe\r\rexists already. Replace it?");
    }
    EXPECT_EQ(app.File(output) == "keep me", !c.built);
    ASSERT_EQ(app.ui.boxes.size(), c.box ? 1u : 0u);
    if (c.box) EXPECT_EQ(app.ui.boxes[0].text.rfind(c.box, 0), 0u) << app.ui.boxes[0].text;
  }
}

TEST_F(StandaloneBuilderTest, TheLoadedListAndTheProgramAreNeverTheOutput) {
  app.fs.PutFile("C:\\lists\\mymod.skr", "950\r\nVC\r\nb.MAIN.K=2\r\na.MAIN.K=1\r\n");
  // The second path is another spelling of the first, so the build has to compare full paths and
  // not the names as typed.
  struct Case {
    const char* output;
    const char* what;
  } cases[] = {
      {"C:\\lists\\mymod.skr", "the patch list that is loaded"},
      {"C:\\lists\\..\\lists\\mymod.skr", "the patch list that is loaded"},
      {kExe.c_str(), "the program the patcher is copied from"},
  };
  for (const Case& c : cases) {
    // Neither a yes to the question nor kReplace may lift this refusal. It has to come before the
    // question, which is why no question may be recorded.
    for (ExistingOutput existing : {ExistingOutput::kAsk, ExistingOutput::kReplace}) {
      SCOPED_TRACE(c.output);
      app.ui.boxes.clear();
      app.ui.AnswerQuestion(true);
      StandaloneOptions options;
      options.file_name = c.output;
      const auto before = app.fs.FilePaths();
      // The contents are kept besides the paths, because an overwritten file would leave the set
      // of paths unchanged.
      const std::string list = app.File("C:\\lists\\mymod.skr"), program = app.File(kExe);
      EXPECT_FALSE(BuildStandalone(app.context, options, kExe, "C:\\lists\\mymod.skr", existing));
      EXPECT_TRUE(app.ui.questions.empty());
      ASSERT_EQ(app.ui.boxes.size(), 1u);
      EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
      EXPECT_EQ(app.ui.boxes[0].text, "Could not create\r\r" + app.fs.FullPath(c.output) + "\r\rThat file is " +
                                          c.what + "; give the patcher a name of its own.");
      EXPECT_EQ(app.File("C:\\lists\\mymod.skr"), list);
      EXPECT_EQ(app.File(kExe), program);
      EXPECT_EQ(app.fs.FilePaths(), before);
    }
  }
}

// Nor is a folder the output.
TEST_F(StandaloneBuilderTest, AFolderIsNeverTheOutput) {
  app.fs.PutFile("C:\\work\\list.skr", "950\r\nVC\r\na.MAIN.K=1\r\n");
  app.fs.PutFolder("C:\\work\\folder.exe");
  struct Case {
    const char* output;
    const char* said;
  } cases[] = {
      {"C:\\work\\folder.exe", "it is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    app.ui.boxes.clear();
    // Maps each path to its content, so that a file added, removed or changed by the refused build
    // shows up in one comparison.
    std::map<std::string, std::string> before;
    for (const std::string& path : app.fs.FilePaths()) before[path] = app.File(path);
    StandaloneOptions options;
    options.file_name = c.output;
    EXPECT_FALSE(BuildStandalone(app.context, options, kExe, "list.skr"));
    std::map<std::string, std::string> after;
    for (const std::string& path : app.fs.FilePaths()) after[path] = app.File(path);
    EXPECT_EQ(after, before);
    ASSERT_EQ(app.ui.boxes.size(), 1u);
    EXPECT_NE(app.ui.boxes[0].text.find(c.said), std::string::npos) << app.ui.boxes[0].text;
  }
}

TEST_F(StandaloneBuilderTest, EmptyOutputNameIsRefusedByName) {
  StandaloneOptions options;
  // The initial name is gxtpatch.exe, so an empty one has to be set by hand. The message has no
  // path to show and says what is wrong with the name instead.
  options.file_name.clear();
  const auto before = app.fs.FilePaths();
  EXPECT_FALSE(BuildStandalone(app.context, options, kExe, "list.skr"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].text, "Could not create the standalone patcher:\r\rThe output file name is empty.");
  EXPECT_EQ(app.ui.boxes[0].icon, Icon::kError);
  EXPECT_EQ(app.fs.FilePaths(), before);
}

TEST_F(StandaloneBuilderTest, ListWithoutHeaderIsRefused) {
  // Only the first of the two header lines is there. The build must stop before it makes a file,
  // and the box has another caption than the builder's own "LFX Standalone".
  app.state.Patches.SetText("950\r\n");
  StandaloneOptions options;
  EXPECT_FALSE(BuildStandalone(app.context, options, kExe, "list.skr"));
  EXPECT_FALSE(app.fs.IsFile("C:\\work\\gxtpatch.exe"));
  ASSERT_EQ(app.ui.boxes.size(), 1u);
  EXPECT_EQ(app.ui.boxes[0].caption, "gta Lingofix");
}

}  // namespace
}  // namespace lfx
