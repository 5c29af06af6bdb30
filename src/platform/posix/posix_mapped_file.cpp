#include "platform/posix/posix_mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/posix_pages_ahead.h"

namespace lfx {
namespace {

// Its pages are the page cache's: letting them go costs nothing but the mapping, and reading
// maps them again.
class MappedFile : public ByteView {
 public:
  MappedFile(void* at, size_t length, int fd)
      : ByteView(std::string_view(static_cast<const char*>(at), length)), address_(at), fd_(fd) {}
  ~MappedFile() override {
    ::munmap(address_, size());
    if (fd_ >= 0) ::close(fd_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  void Unload(size_t offset, size_t length) const override {
    // Whole pages only, the ones the range touches: a neighbour's bytes read back the same.
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    if (offset >= size()) return;
    const size_t end = offset + std::min(length, size() - offset);
    const size_t first = offset / page * page;
    ::madvise(static_cast<char*>(address_) + first, end - first, MADV_DONTNEED);
  }
  intptr_t SourceFile() const override { return fd_; }

 private:
  void* address_;
  int fd_;  // the file mapped, kept open for copies of it; -1 when it could not be kept
};

// Memory set aside for a stream's bytes, its pages the program's only where bytes came.
class StreamBytes : public ByteView {
 public:
  StreamBytes(char* at, size_t length, size_t reserved)
      : ByteView(std::string_view(at, length)), address_(at), reserved_(reserved) {}
  ~StreamBytes() override { ::munmap(address_, reserved_); }
  StreamBytes(const StreamBytes&) = delete;
  StreamBytes& operator=(const StreamBytes&) = delete;

 private:
  char* address_;
  size_t reserved_;
};

}  // namespace

SharedBytes ReadAllOfStream(int fd, size_t limit) {
#if defined(F_SETPIPE_SZ)
  // A pipe of 64 KiB wakes the reader for every 64 KiB; a larger one lets the writer run ahead.
  (void)::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#endif
  const size_t reserved = limit + 1;
  void* address = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (address == MAP_FAILED) {
    // Where the addresses are too few to set so much aside, a string that grows.
    std::string bytes;
    std::vector<char> block(size_t{1} << 16);
    for (;;) {
      const ssize_t read = ::read(fd, block.data(), block.size());
      if (read < 0 && errno == EINTR) continue;
      if (read <= 0 || bytes.size() + static_cast<size_t>(read) > limit) {
        if (read == 0) return ShareBytes(std::move(bytes));
        return nullptr;
      }
      bytes.append(block.data(), static_cast<size_t>(read));
    }
  }
  char* at = static_cast<char*>(address);
  constexpr size_t kBlock = size_t{4} << 20;
  size_t got = 0;
  PagesAhead pages(at, reserved);
  for (;;) {
    const ssize_t read = ::read(fd, at + got, std::min(kBlock, reserved - got));
    if (read < 0 && errno == EINTR) continue;
    if (read == 0) break;
    got += read < 0 ? 0 : static_cast<size_t>(read);
    if (read < 0 || got > limit) {
      pages.Stop(got);
      ::munmap(address, reserved);
      return nullptr;
    }
    pages.Reached(got);
  }
  pages.Stop(got);
  return std::make_shared<const StreamBytes>(at, got, reserved);
}

SharedBytes MapReadOnly(int fd, size_t size, bool& changed) {
  changed = false;
  void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (address == MAP_FAILED) return nullptr;
  struct stat after;
  if (::fstat(fd, &after) != 0 || static_cast<size_t>(after.st_size) != size) {
    ::munmap(address, size);
    changed = true;
    return nullptr;
  }
  return std::make_shared<const MappedFile>(address, size, ::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

}  // namespace lfx
