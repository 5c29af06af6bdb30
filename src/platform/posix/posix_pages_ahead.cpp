#include "platform/posix/posix_pages_ahead.h"

#include <sys/mman.h>
#include <unistd.h>

#include "platform/posix/posix_side_work.h"

namespace lfx {
namespace {

// A stream below this is read before a thread would have touched much of it.
constexpr size_t kWorthIt = size_t{1} << 20;
// Each touch a megabyte, at most eight ahead: enough to keep ahead of a pipe of 1 MiB, and
// little to give back at the end.
constexpr size_t kStep = size_t{1} << 20;
constexpr size_t kLead = size_t{8} << 20;

}  // namespace

void PagesAhead::Reached(size_t got) {
#if defined(MADV_POPULATE_WRITE)
  pthread_mutex_lock(&lock_);
  got_ = got;
  const bool start = !started_ && !stopping_ && got >= kWorthIt;
  if (start) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    ready_ = got / page * page;
    started_ = StartThreadLeavingStops(thread_, &PagesAhead::Run, this);
    // No thread: the reading touches its pages itself, as it would without one.
    stopping_ = !started_;
  }
  pthread_cond_signal(&moved_);
  pthread_mutex_unlock(&lock_);
#else
  (void)got;
#endif
}

void PagesAhead::Stop(size_t got) {
  pthread_mutex_lock(&lock_);
  stopping_ = true;
  const bool joined = started_;
  started_ = false;
  pthread_cond_signal(&moved_);
  pthread_mutex_unlock(&lock_);
  if (!joined) return;
  pthread_join(thread_, nullptr);
  // Whole pages only: the one the last byte lies on holds bytes of the stream.
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t keep = (got + page - 1) / page * page;
  if (ready_ > keep) ::madvise(at_ + keep, ready_ - keep, MADV_DONTNEED);
}

void* PagesAhead::Run(void* self) {
  static_cast<PagesAhead*>(self)->Ready();
  return nullptr;
}

void PagesAhead::Ready() {
#if defined(MADV_POPULATE_WRITE)
  pthread_mutex_lock(&lock_);
  while (!stopping_) {
    if (ready_ + kStep > reserved_) break;
    if (ready_ >= got_ + kLead) {
      pthread_cond_wait(&moved_, &lock_);
      continue;
    }
    const size_t from = ready_;
    pthread_mutex_unlock(&lock_);
    // A system without the advice refuses it: the reading then touches the pages itself.
    const bool touched = ::madvise(at_ + from, kStep, MADV_POPULATE_WRITE) == 0;
    pthread_mutex_lock(&lock_);
    if (!touched) break;
    ready_ = from + kStep;
  }
  pthread_mutex_unlock(&lock_);
#endif
}

}  // namespace lfx
