// Side work on threads of their own, for the console program.
#pragma once
#include <pthread.h>

#include <vector>

#include "system/side_work.h"

namespace lfx {

class PosixSideWork : public SideWork {
 public:
  // Beyond a few helpers the steps wait on memory, not on processors.
  static constexpr int kMostHelpers = 5;
  PosixSideWork();
  ~PosixSideWork() override;
  // Runs the task here when no thread can be started.
  void Start(SideTask& task) override;
  void Wait(SideTask& task) override;
  bool Alongside() const override { return true; }
  // One fewer than the processors this program may run on, up to kMostHelpers.
  int Helpers() const override { return helpers_; }

 private:
  int helpers_ = 0;
  // A task may start tasks of its own: the list of running ones is shared.
  pthread_mutex_t lock_ = PTHREAD_MUTEX_INITIALIZER;
  struct Running {
    SideTask* task;
    pthread_t thread;
  };
  std::vector<Running> running_;
};

// Starts a thread that leaves the signals asking the program to end to the main thread:
// they are its to answer. Faults (a mapped file cut short) still reach the thread that meets
// them. False when no thread could be started.
bool StartThreadLeavingStops(pthread_t& thread, void* (*run)(void*), void* argument);

}  // namespace lfx
