#include "platform/posix/posix_writer_thread.h"

#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_side_work.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lfx {
namespace {

// Pieces of this size keep the disk busy while the next one fills; a few of them let the
// builder run ahead of a slow disk for a moment without holding much memory.
constexpr size_t kPieceBytes = size_t{1} << 20;
constexpr int kPieces = 4;
// Written pieces are sent on to the disk once this many bytes have gathered, so the flush
// at the end only waits for the last of them.
constexpr off_t kSendEvery = off_t{8} << 20;

class Lock {
 public:
  explicit Lock(pthread_mutex_t& mutex) : mutex_(mutex) { pthread_mutex_lock(&mutex_); }
  ~Lock() { pthread_mutex_unlock(&mutex_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  pthread_mutex_t& mutex_;
};

class WriterThreadFile : public OutputFile {
 public:
  // Writes where it is called until Expect announces a file large enough for the thread.
  explicit WriterThreadFile(int fd) : fd_(fd) {}

  ~WriterThreadFile() override {
    Finish();
    if (fd_ >= 0) ::close(fd_);
    for (Piece& piece : pieces_) std::free(piece.bytes);
    pthread_cond_destroy(&changed_);
    pthread_mutex_destroy(&mutex_);
  }

  void Put(const char* data, size_t size) override {
    put_ = true;
    if (!started_) {
      if (failed_ == 0) failed_ = WriteAllOf(fd_, data, size);
      return;
    }
    while (size > 0) {
      if (filling_ < 0 && !TakeFreePiece()) return;
      Piece& piece = pieces_[filling_];
      const size_t now = std::min(size, kPieceBytes - piece.used);
      std::memcpy(piece.bytes + piece.used, data, now);
      piece.used += now;
      data += now;
      size -= now;
      if (piece.used == kPieceBytes) HandOn();
    }
  }

  // The builder fills the pieces themselves.
  char* LendRoom(size_t& size) override {
    size = 0;
    put_ = true;
    if (!started_) return nullptr;  // it writes from its own buffer, as a small file has it
    if (filling_ >= 0) HandOn();
    if (!TakeFreePiece()) return nullptr;
    size = kPieceBytes;
    return pieces_[filling_].bytes;
  }
  void PutLent(size_t used) override {
    if (filling_ < 0) return;
    pieces_[filling_].used = used;
    if (used > 0) return HandOn();
    Lock lock(mutex_);
    pieces_[filling_].state = State::kFree;
    filling_ = -1;
  }

  // A large file, from its start: the threads that make its parts write each their own.
  bool TakesBytesAt() const override { return expected_ >= kThreadFrom && !put_; }
  void PutAt(int64_t offset, const char* data, size_t size) override {
    {
      Lock lock(mutex_);
      if (failed_ != 0) return;  // nothing more reaches the file
    }
    const int failed = WriteAllOf(fd_, data, size, offset);
#if defined(__linux__)
    // Each part goes on to the disk at once, so the flush at the end only waits for the last.
    if (failed == 0) (void)::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#endif
    if (failed == 0) return;
    Lock lock(mutex_);
    if (failed_ == 0) failed_ = failed;
  }

  void Expect(int64_t size) override {
    expected_ = size;
#if defined(__linux__)
    // The blocks at once instead of piece by piece; the file's length stays what is written.
    if (size > 0) (void)::fallocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
#endif
    if (size >= kThreadFrom && filling_ < 0 && !started_) StartThread();
  }

  bool Commit(std::string& error) override {
    if (filling_ >= 0) HandOn();
    Finish();
    int failed = failed_;
    if (failed == 0 && ::fsync(fd_) != 0) failed = errno;
    if (failed == 0 && ::close(fd_) != 0) failed = errno;
    fd_ = -1;
    error = failed == 0 ? std::string() : PosixErrorText(failed);
    return failed == 0;
  }

 private:
  enum class State { kFree, kFilling, kFull };
  struct Piece {
    char* bytes = nullptr;
    size_t used = 0;
    State state = State::kFree;
  };

  // A thread costs more than it saves on a file of a few pieces.
  static constexpr int64_t kThreadFrom = int64_t{kPieces} * kPieceBytes;

  void StartThread() {
    for (int i = 0; i < kPieces; ++i) {
      if (pieces_[i].bytes == nullptr) pieces_[i].bytes = static_cast<char*>(std::malloc(kPieceBytes));
      if (pieces_[i].bytes == nullptr) return;  // written where Put is called, then
    }
    started_ = StartThreadLeavingStops(thread_, &WriterThreadFile::Run, this);
  }

  bool TakeFreePiece() {
    Lock lock(mutex_);
    for (;;) {
      if (failed_ != 0) return false;  // nothing more reaches the file
      for (int i = 0; i < kPieces; ++i) {
        if (pieces_[i].state == State::kFree) {
          pieces_[i].state = State::kFilling;
          pieces_[i].used = 0;
          filling_ = i;
          return true;
        }
      }
      pthread_cond_wait(&changed_, &mutex_);
    }
  }

  // The piece being filled goes to the disk, in the order the pieces were filled.
  void HandOn() {
    Piece& piece = pieces_[filling_];
    Lock lock(mutex_);
    piece.state = State::kFull;
    queue_[queued_end_++ % kPieces] = filling_;
    filling_ = -1;
    pthread_cond_broadcast(&changed_);
  }

  void Finish() {
    if (!started_) return;
    {
      Lock lock(mutex_);
      ending_ = true;
      pthread_cond_broadcast(&changed_);
    }
    pthread_join(thread_, nullptr);
    started_ = false;
  }

  static void* Run(void* self) {
    static_cast<WriterThreadFile*>(self)->WriteQueued();
    return nullptr;
  }

  void WriteQueued() {
    off_t written = 0, sent = 0;
    for (;;) {
      int index;
      bool failed_before;
      {
        Lock lock(mutex_);
        while (queued_begin_ == queued_end_ && !ending_) pthread_cond_wait(&changed_, &mutex_);
        if (queued_begin_ == queued_end_) return;  // ending, and all written
        index = queue_[queued_begin_ % kPieces];
        failed_before = failed_ != 0;
      }
      Piece& piece = pieces_[index];
      const int failed = failed_before ? 0 : WriteAllOf(fd_, piece.bytes, piece.used);
      written += static_cast<off_t>(piece.used);
#if defined(__linux__)
      if (failed == 0 && written - sent >= kSendEvery) {
        (void)::sync_file_range(fd_, sent, written - sent, SYNC_FILE_RANGE_WRITE);
        sent = written;
      }
#endif
      Lock lock(mutex_);
      if (failed != 0 && failed_ == 0) failed_ = failed;
      piece.state = State::kFree;
      ++queued_begin_;
      pthread_cond_broadcast(&changed_);
    }
  }

  int fd_;
  Piece pieces_[kPieces];
  int filling_ = -1;  // the piece Put fills, or -1
  // Guarded by mutex_ while the thread runs: the pieces' states, the queue, failed_ and
  // ending_.
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t changed_ = PTHREAD_COND_INITIALIZER;
  int queue_[kPieces] = {};
  unsigned queued_begin_ = 0, queued_end_ = 0;
  bool ending_ = false;
  int failed_ = 0;
  pthread_t thread_{};
  bool started_ = false;
  int64_t expected_ = 0;
  bool put_ = false;  // bytes came in order
};

}  // namespace

std::unique_ptr<OutputFile> OpenWriterThread(int fd) {
  return std::unique_ptr<OutputFile>(new WriterThreadFile(fd));
}

}  // namespace lfx
