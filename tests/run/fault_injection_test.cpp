// Every file operation of a patch run, made to fail one at a time: the game's files end
// either as they were or fully patched, and the player is told what failed.
#include <gtest/gtest.h>

#include <functional>

#include "run/apply_header.h"
#include "run/patch_run.h"
#include "app/startup.h"
#include "support/gxt_bytes.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;

const std::string kText = "C:\\game\\text\\";
const char* const kFiles[] = {"american", "french", "german"};

std::string Original(const std::string& name) {
  return MultiFile({{"MAIN", {{"A", name + " a"}, {"B", name + " b"}}}, {"T1", {{"C", name + " c"}}}});
}

void SetUpGame(TestApp& app) {
  app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  for (const char* name : kFiles) app.fs.PutFile(kText + name + ".gxt", Original(name));
  app.state.Prepared.SetText(
      "950\r\nVC\r\nPATH=C:\\game\r\nQUIET=0\r\n"
      "american.MAIN.A=new a\r\namerican.T2.X=added\r\nfrench.MAIN.B=new b\r\ngerman.T1.C=new c\r\n");
  ASSERT_TRUE(ApplyHeader(app.context, app.state.Prepared).ok());
}


// A scenario sets up its game in a fresh program state and runs; true when it completed.
using Scenario = std::function<bool(TestApp&)>;

bool RunScenario(TestApp& app) {
  SetUpGame(app);
  return RunPatch(app.context) == RunEnd::kCompleted;
}

// The same list from a file, in a quiet start-up: the program file and the list are read too.
bool StartupScenario(TestApp& app) {
  SetUpGame(app);
  app.fs.PutFile("C:\\prog\\lingofix.exe", std::string(static_cast<size_t>(kPlainExeSize), 'P'));
  app.fs.PutFile("C:\\work\\list.skr",
                 "950\r\nVC\r\n" + app.state.Prepared.Text());  // the prepared lines behind a header
  return FormCreate(app.context, {"-FILE=list.skr", "-PATH=C:\\game", "-QUIET=1"}, "C:\\prog\\lingofix.exe").ok;
}

int InjectEveryFailure(const Scenario& scenario) {
  TestApp clean;
  EXPECT_TRUE(scenario(clean));
  const int operations = clean.fs.OperationCount();
  EXPECT_GT(operations, 20);

  int injected = 0;
  for (int k = 1;; ++k) {
    SCOPED_TRACE("failing operation " + std::to_string(k));
    TestApp app;
    app.fs.FailOperation(k);
    RunEnd end = scenario(app) ? RunEnd::kCompleted : RunEnd::kFailed;
    if (app.fs.OperationCount() < k) {  // nothing left to fail: the run went through undisturbed
      EXPECT_EQ(end, RunEnd::kCompleted);
      EXPECT_EQ(k, operations + 1);
      break;
    }
    ++injected;
    const std::string failed = app.fs.FailedOperation();
    // Creating the backup folder fails harmlessly once it exists; the run then completes.
    if (end == RunEnd::kCompleted) {
      EXPECT_EQ(failed.rfind("create folder", 0), 0u) << failed;
      for (const char* name : kFiles) EXPECT_EQ(app.File(kText + name + ".gxt"), clean.File(kText + name + ".gxt"));
      EXPECT_EQ(app.ui.log.back(), "Finished.");
      continue;
    }
    EXPECT_EQ(end, RunEnd::kFailed) << failed;
    for (const char* name : kFiles) {
      std::string now = app.File(kText + name + ".gxt");
      EXPECT_TRUE(now == Original(name) || now == clean.File(kText + name + ".gxt")) << name << " after " << failed;
      for (const char* folder : {"gta Lingofix Backup\\", "gta Lingofix Backup\\Original\\"}) {
        std::string backup = app.File(kText + folder + name + ".gxt");
        EXPECT_TRUE(backup == "<missing>" || backup == Original(name)) << folder << name << " after " << failed;
      }
    }
    for (const std::string& path : app.fs.FilePaths()) {
      EXPECT_TRUE(path.find(".lfx-") == std::string::npos)
          << path << " after " << failed;
    }
    bool told = false;
    for (const RecordedBox& box : app.ui.boxes) {
      EXPECT_NE(box.caption, "Operation successful");
      if (box.text.find("Injected failure") != std::string::npos ||
          box.text.find(app.fs.FailedPath()) != std::string::npos) {
        told = true;
      }
    }
    EXPECT_TRUE(told) << failed;
    EXPECT_TRUE(app.ui.log.empty() || app.ui.log.back() != "Finished.") << failed;
  }
  EXPECT_EQ(injected, operations);
  return injected;
}

TEST(FaultInjection, EveryFailedOperationOfARunLeavesWholeFiles) {
  int points = InjectEveryFailure(RunScenario);
  std::printf("fault injection, patch run: %d operations, each made to fail once\n", points);
}

TEST(FaultInjection, EveryFailedOperationOfAQuietStartLeavesWholeFiles) {
  int points = InjectEveryFailure(StartupScenario);
  std::printf("fault injection, quiet start-up: %d operations, each made to fail once\n", points);
}

}  // namespace
}  // namespace lfx
