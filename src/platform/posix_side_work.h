// Side work on threads of their own, for the console program.
#pragma once
#include <pthread.h>
#include <signal.h>

#include <vector>

#include "system/side_work.h"

namespace lfx {

class PosixSideWork : public SideWork {
 public:
  ~PosixSideWork() override;
  // Runs the task here when no thread can be started.
  void Start(SideTask& task) override;
  void Wait(SideTask& task) override;
  bool Alongside() const override { return true; }

 private:
  struct Running {
    SideTask* task;
    pthread_t thread;
  };
  std::vector<Running> running_;
};

// Blocks, in the calling thread, the signals that ask the program to end: they are the
// main thread's to answer. Faults (a mapped file cut short) still reach the thread that
// meets them.
void LeaveStopSignalsToTheMainThread(sigset_t& before);

}  // namespace lfx
