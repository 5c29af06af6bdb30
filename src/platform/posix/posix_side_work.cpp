#include "platform/posix/posix_side_work.h"

#include <sched.h>
#include <signal.h>

#include <algorithm>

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

PosixSideWork::PosixSideWork() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  // A program pinned to some processors (taskset) gains nothing from threads beyond them.
  const int processors = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : 1;
  helpers_ = std::max(0, std::min(processors - 1, kMostHelpers));
}

PosixSideWork::~PosixSideWork() {
  for (;;) {
    pthread_mutex_lock(&lock_);
    SideTask* last = running_.empty() ? nullptr : running_.back().task;
    pthread_mutex_unlock(&lock_);
    if (last == nullptr) break;
    Wait(*last);
  }
  pthread_mutex_destroy(&lock_);
}

void PosixSideWork::Start(SideTask& task) {
  pthread_t thread;
  if (StartThreadLeavingStops(thread, &RunTask, &task)) {
    pthread_mutex_lock(&lock_);
    running_.push_back(Running{&task, thread});
    pthread_mutex_unlock(&lock_);
  } else {
    task.Run();
  }
}

void PosixSideWork::Wait(SideTask& task) {
  pthread_mutex_lock(&lock_);
  bool found = false;
  pthread_t thread{};
  for (size_t i = 0; i < running_.size() && !found; ++i) {
    if (running_[i].task != &task) continue;
    thread = running_[i].thread;
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
    found = true;
  }
  // The join waits outside the lock: other threads start and wait for tasks meanwhile.
  pthread_mutex_unlock(&lock_);
  if (found) pthread_join(thread, nullptr);
}

}  // namespace lfx
