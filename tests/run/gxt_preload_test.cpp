// The first GXT file read while the list is sorted: the run takes it only while it is the
// file as it was read, and a run with it ends exactly as one without.
#include "run/gxt_preload.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "run/apply_header.h"
#include "run/patch_run.h"
#include "support/gxt_bytes.h"
#include "support/store_text.h"
#include "support/test_app.h"

namespace lfx {
namespace {

using namespace testing_bytes;
using Lines = std::vector<std::string>;

const std::string kText = "C:\\game\\text\\";

struct Outcome {
  RunEnd end;
  Lines log;
  std::vector<std::string> boxes;
  std::string american, french;
  int american_reads = 0;
};

// Runs `lines` on a fresh game folder, with or without the read ahead; `between` runs after
// the list is prepared and before the run, as another program could.
Outcome RunOn(const Lines& lines, bool alongside, const std::string& american,
              void (*between)(TestApp&) = nullptr) {
  TestApp app;
  ScriptedSideWork side;
  if (alongside) app.services.side_work = &side;
  app.fs.PutFile("C:\\game\\gta-vc.exe", "exe");
  app.fs.PutFile(kText + "american.gxt", american);
  app.fs.PutFile(kText + "french.gxt", MultiFile({{"MAIN", {{"A", "le alpha"}}}}));
  Lines list = {"950", "VC", "PATH=C:\\game"};
  list.insert(list.end(), lines.begin(), lines.end());
  app.state.Prepared.SetLines(list);
  Outcome outcome;
  outcome.end = RunEnd::kFailed;
  if (!ApplyHeader(app.context, app.state.Prepared).ok()) return outcome;
  if (between) between(app);
  outcome.end = RunPatch(app.context);
  outcome.log = app.ui.log;
  for (const RecordedBox& box : app.ui.boxes) outcome.boxes.push_back(box.caption + ": " + box.text);
  outcome.american = app.File(kText + "american.gxt");
  outcome.french = app.File(kText + "french.gxt");
  // The loads' reads, up to the save's new file. The backup's copies read the file too, each
  // read followed at once by the writing of the copy, which is then read back.
  const std::vector<std::string> journal = app.fs.Journal();
  const std::string read = "read " + app.fs.Normalize(kText + "american.gxt");
  const std::string writing = "open for writing ";
  auto copy_at = [&journal, &writing](size_t at) {
    return at < journal.size() && journal[at].rfind(writing, 0) == 0 &&
           std::find(journal.begin() + static_cast<long>(at), journal.end(),
                     "read " + journal[at].substr(writing.size())) != journal.end();
  };
  for (size_t at = 0; at < journal.size(); ++at) {
    if (journal[at].rfind(writing, 0) == 0 && !copy_at(at)) break;
    outcome.american_reads += journal[at] == read && !copy_at(at + 1);
  }
  EXPECT_FALSE(app.state.Preloaded) << "a file read ahead outlives the run";
  return outcome;
}

std::string American() { return MultiFile({{"MAIN", {{"A", "alpha"}, {"B", "beta"}}}, {"T1", {{"C", "gamma"}}}}); }

TEST(GxtPreloadTest, ARunWithTheFileReadAheadEndsAsOneWithout) {
#if defined(LFX_ONE_THREAD)
  GTEST_SKIP() << "a program built for one thread reads nothing ahead";
#endif
  struct Case {
    const char* name;
    Lines lines;
    std::string american;
    int reads_alongside;  // of american.gxt with the read ahead
  } cases[] = {
      {"one file", {"american.MAIN.A=changed", "american.T1.NEW=added"}, American(), 1},
      // The list names french first, the sorted run loads american first.
      {"another file first in the list", {"french.MAIN.A=le changed", "american.MAIN.A=changed"}, American(), 1},
      {"a file the game does not hold", {"german.MAIN.A=x"}, American(), 0},
      // Read ahead and refused, then read again for the run's own message.
      {"a broken file", {"american.MAIN.A=changed"}, "TABL\x0c\x00\x00\x00MAIN", 2},
      // The check refuses the list before anything is loaded.
      {"a list the check refuses", {"american.MAIN.TOOLONGKEY=x"}, American(), 1},
      {"a name that is no plain file name", {"..\\american.MAIN.A=x"}, American(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome without = RunOn(c.lines, false, c.american);
    const Outcome with = RunOn(c.lines, true, c.american);
    EXPECT_EQ(with.end, without.end);
    EXPECT_EQ(with.log, without.log);
    EXPECT_EQ(with.boxes, without.boxes);
    EXPECT_EQ(with.american, without.american);
    EXPECT_EQ(with.french, without.french);
    EXPECT_EQ(with.american_reads, c.reads_alongside);
  }
}

TEST(GxtPreloadTest, AFileChangedAfterItWasReadAheadIsReadAgain) {
#if defined(LFX_ONE_THREAD)
  GTEST_SKIP() << "a program built for one thread reads nothing ahead";
#endif
  const Outcome outcome = RunOn({"american.MAIN.A=changed"}, true, American(), [](TestApp& app) {
    app.fs.WriteInPlace(kText + "american.gxt", MultiFile({{"MAIN", {{"A", "alpha"}, {"Z", "zeta"}}}}));
  });
  EXPECT_EQ(outcome.end, RunEnd::kCompleted);
  EXPECT_EQ(DescribeGxt(outcome.american), "MAIN.A=changed\nMAIN.Z=zeta\n");
  EXPECT_EQ(outcome.american_reads, 2);
}

}  // namespace
}  // namespace lfx
