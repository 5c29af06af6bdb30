#include "platform/posix_side_work.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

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
  side.Wait();
  EXPECT_TRUE(probe.done);
  EXPECT_FALSE(pthread_equal(probe.thread, pthread_self()));
  EXPECT_TRUE(probe.stops_blocked);
  EXPECT_TRUE(probe.faults_reach);
  // The starting thread's own mask is as it was.
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGINT), 0);
}

TEST(PosixSideWorkTest, AStartWaitsForTheTaskBeforeAndTheEndForTheLast) {
  Probe first, second;
  {
    PosixSideWork side;
    side.Start(first);
    side.Start(second);
    EXPECT_TRUE(first.done);
  }
  EXPECT_TRUE(second.done);
}

}  // namespace
}  // namespace lfx
