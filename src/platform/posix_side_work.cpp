/*
 * Runs each side task on its own thread, or in the caller when none can be started. Start records
 * the thread and Wait joins it; the list has no lock, so both belong to one thread.
 */
#include "platform/posix_side_work.h"

#include <signal.h>

#include <initializer_list>

namespace lfx {
namespace {

void* RunTask(void* task) {
  static_cast<SideTask*>(task)->Run();
  return nullptr;
}

}  // namespace

bool StartThreadLeavingStops(pthread_t& thread, void* (*run)(void*), void* argument) {
  // A new thread starts with the signal mask of the one that creates it.
  sigset_t blocked, before;
  sigfillset(&blocked);
  for (int fault : {SIGBUS, SIGSEGV, SIGFPE, SIGILL}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_SETMASK, &blocked, &before);
  const bool started = pthread_create(&thread, nullptr, run, argument) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

// Wait removes the entry it joins, which ends this loop; unfinished tasks must therefore outlive
// this object.
PosixSideWork::~PosixSideWork() {
  while (!running_.empty()) Wait(*running_.back().task);
}

void PosixSideWork::Start(SideTask& task) {
  pthread_t thread;
  if (StartThreadLeavingStops(thread, &RunTask, &task)) {
    running_.push_back(Running{&task, thread});
  } else {
    task.Run();
  }
}

// A task that ran inside Start has no entry, so this returns at once.
void PosixSideWork::Wait(SideTask& task) {
  for (size_t i = 0; i < running_.size(); ++i) {
    if (running_[i].task != &task) continue;
    pthread_join(running_[i].thread, nullptr);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

}  // namespace lfx
