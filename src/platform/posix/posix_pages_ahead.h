// Memory set aside for a stream's bytes, its pages made ready a few megabytes ahead of the
// reading on a thread of its own. A read from a pipe copies under the pipe's lock, and the
// first touch of each page there (the system zeroes it) holds the writer off as long: touched
// beforehand, the copy is all the lock covers.
#pragma once
#include <pthread.h>

#include <cstddef>

namespace lfx {

class PagesAhead {
 public:
  // The `reserved` bytes at `at`, none touched yet.
  PagesAhead(char* at, size_t reserved) : at_(at), reserved_(reserved) {}
  ~PagesAhead() { Stop(0); }
  PagesAhead(const PagesAhead&) = delete;
  PagesAhead& operator=(const PagesAhead&) = delete;
  // The reading has `got` bytes: the pages go on ahead of it, from the first large stream on
  // (a small one never waits for a thread).
  void Reached(size_t got);
  // No more reading: the thread ends, and the pages it readied beyond the `got` bytes that
  // came are given back.
  void Stop(size_t got);

 private:
  static void* Run(void* self);
  void Ready();

  char* const at_;
  const size_t reserved_;
  pthread_mutex_t lock_ = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t moved_ = PTHREAD_COND_INITIALIZER;
  size_t got_ = 0;
  size_t ready_ = 0;  // bytes from the start whose pages are touched
  bool started_ = false;
  bool stopping_ = false;
  pthread_t thread_{};
};

}  // namespace lfx
