// A whole input for the tools without a copy of their own where that can be had: a large
// regular file is mapped, anything else (standard input, a pipe) read as before.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/posix/posix_mapped_file.h"
#include "base/shared_bytes.h"
#include "platform/posix/read_file.h"

namespace lfx {

// True when both names lead to one existing file: an output written over its own input.
inline bool SameFile(const char* a, const char* b) {
  if (IsStandardStream(a) || IsStandardStream(b)) return false;
  struct stat first, second;
  return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// `may_map` false reads even a large file into memory, for a caller that is going to
// overwrite the file while it still reads the bytes.
inline bool ReadSharedFile(const char* path, SharedBytes& bytes, bool may_map = true) {
  std::string data;
  if (IsStandardStream(path)) {
    if (!ReadStreamBytes(stdin, data)) return false;
    bytes = ShareBytes(std::move(data));
    return true;
  }
  // Opened once: a named pipe's writer must not see its reader come and go.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool changed = false;
  if (may_map && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<size_t>(info.st_size) >= kSmallestMapped) {
    bytes = MapReadOnly(fd, static_cast<size_t>(info.st_size), changed);
    if (bytes) {
      ::close(fd);
      return true;
    }
  }
  FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    ::close(fd);
    return false;
  }
  if (!ReadStreamBytes(file, data)) return false;
  bytes = ShareBytes(std::move(data));
  return true;
}

}  // namespace lfx
