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

void LeaveStopSignalsToTheMainThread(sigset_t& before) {
  sigset_t blocked;
  sigfillset(&blocked);
  for (int fault : {SIGBUS, SIGSEGV, SIGFPE, SIGILL}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_SETMASK, &blocked, &before);
}

void PosixSideWork::Start(SideTask& task) {
  Wait();
  // A new thread starts with the signal mask of the one that creates it.
  sigset_t before;
  LeaveStopSignalsToTheMainThread(before);
  running_ = pthread_create(&thread_, nullptr, &RunTask, &task) == 0;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (!running_) task.Run();
}

void PosixSideWork::Wait() {
  if (!running_) return;
  pthread_join(thread_, nullptr);
  running_ = false;
}

}  // namespace lfx
