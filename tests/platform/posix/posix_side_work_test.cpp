#include "platform/posix/posix_side_work.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "skr/patch_list.h"
#include <chrono>

namespace lfx {
namespace {

// Records where it ran and which signals reach it there.
class Probe : public SideTask {
 public:
  void Run() override {
    thread = pthread_self();
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) stops_blocked = stops_blocked && sigismember(&mask, stop) == 1;
    faults_reach = sigismember(&mask, SIGBUS) == 0 && sigismember(&mask, SIGSEGV) == 0;
    // Long enough that a Wait which does not wait would come back first.
    usleep(50000);
    done = true;
  }
  pthread_t thread{};
  bool stops_blocked = true;
  bool faults_reach = false;
  std::atomic<bool> done{false};
};

TEST(PosixSideWorkTest, RunsTheTaskOnAThreadThatLeavesStopsToTheMainOne) {
  PosixSideWork side;
  EXPECT_TRUE(side.Alongside());
  Probe probe;
  side.Start(probe);
  side.Wait(probe);
  EXPECT_TRUE(probe.done);
  EXPECT_FALSE(pthread_equal(probe.thread, pthread_self()));
  EXPECT_TRUE(probe.stops_blocked);
  EXPECT_TRUE(probe.faults_reach);
  // The starting thread's own mask is as it was.
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGINT), 0);
}

TEST(PosixSideWorkTest, TasksRunTogetherAndEachIsWaitedForOnItsOwn) {
  Probe first, second, third;
  const auto start = std::chrono::steady_clock::now();
  {
    PosixSideWork side;
    side.Start(first);
    side.Start(second);
    side.Start(third);
    side.Wait(second);
    EXPECT_TRUE(second.done);
  }
  // The end of the side work waits for those nobody waited for.
  EXPECT_TRUE(first.done);
  EXPECT_TRUE(third.done);
  EXPECT_FALSE(pthread_equal(first.thread, second.thread));
  // Three tasks of 50 ms that ran one after the other would take 150 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
}

// The list's sort hands the groups of its second half to a thread: lists of one table (nothing
// to hand over), of two and of many come out as a plain sort has them.
TEST(PosixSideWorkTest, AListSortedPartlyOnAThreadIsSortedWhole) {
  // Lists of a test's size are handed over too.
  struct Eager : PosixSideWork {
    int LinesWorthATask() const override { return 0; }
  };
  std::mt19937 random(3);
  for (int tables : {1, 2, 3, 40}) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
      lines.push_back("american.T" + std::to_string(random() % tables) + ".K" + std::to_string(random() % 500) + "=" +
                      std::string(random() % 5, 'x'));
    }
    PatchList list;
    list.SetLines(lines);
    Eager side;
    list.Sort(&side, 0);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(list.Lines(), lines) << tables;
  }
}

}  // namespace
}  // namespace lfx

namespace lfx {
namespace {

// A program pinned to one processor has no helpers; on more, one fewer than it may use, and
// never more than a few.
TEST(PosixSideWorkTest, HelpersFollowTheProcessorsTheProgramMayUse) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  const int usable = CPU_COUNT(&before);
  EXPECT_EQ(PosixSideWork().Helpers(), std::min(usable - 1, PosixSideWork::kMostHelpers));
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int pinned = PosixSideWork().Helpers();
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(pinned, 0);
}

// A task on a thread starts tasks of its own on the same side work while the main thread
// starts and waits for others: each is waited for where it was started.
TEST(PosixSideWorkTest, ATaskStartsTasksOfItsOwn) {
  struct Starter : SideTask {
    explicit Starter(SideWork& side) : side(side) {}
    void Run() override {
      for (Probe& probe : inner) side.Start(probe);
      for (Probe& probe : inner) side.Wait(probe);
    }
    SideWork& side;
    Probe inner[3];
  };
  PosixSideWork side;
  Starter starter(side);
  Probe outer[3];
  side.Start(starter);
  for (Probe& probe : outer) side.Start(probe);
  for (Probe& probe : outer) side.Wait(probe);
  side.Wait(starter);
  for (const Probe& probe : starter.inner) EXPECT_TRUE(probe.done);
  for (const Probe& probe : outer) EXPECT_TRUE(probe.done);
}

}  // namespace
}  // namespace lfx
