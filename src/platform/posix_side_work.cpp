#include "platform/posix_side_work.h"

#include <initializer_list>

namespace lfx {
namespace {

void* RunTask(void* task) {
  static_cast<SideTask*>(task)->Run();
  return nullptr;
}

}  // namespace

void LeaveStopSignalsToTheMainThread(sigset_t& before) {
  sigset_t blocked;
  sigfillset(&blocked);
  for (int fault : {SIGBUS, SIGSEGV, SIGFPE, SIGILL}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_SETMASK, &blocked, &before);
}

PosixSideWork::~PosixSideWork() {
  while (!running_.empty()) Wait(*running_.back().task);
}

void PosixSideWork::Start(SideTask& task) {
  // A new thread starts with the signal mask of the one that creates it.
  sigset_t before;
  LeaveStopSignalsToTheMainThread(before);
  pthread_t thread;
  const bool started = pthread_create(&thread, nullptr, &RunTask, &task) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (started) {
    running_.push_back(Running{&task, thread});
  } else {
    task.Run();
  }
}

void PosixSideWork::Wait(SideTask& task) {
  for (size_t i = 0; i < running_.size(); ++i) {
    if (running_[i].task != &task) continue;
    pthread_join(running_[i].thread, nullptr);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

}  // namespace lfx
