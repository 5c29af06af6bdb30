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
#include "system/system.h"

namespace lfx {

// True when the input `a` (standard input for "-", which may be a file) and the output `b`
// are one existing file: an output written over its own input.
inline bool SameFile(const char* a, const char* b) {
  if (IsStandardStream(b)) return false;
  struct stat first, second;
  const bool input = IsStandardStream(a) ? ::fstat(STDIN_FILENO, &first) == 0 : ::stat(a, &first) == 0;
  return input && ::stat(b, &second) == 0 && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// `may_map` false reads even a large file into memory, for a caller that is going to
// overwrite the file while it still reads the bytes.
inline bool ReadSharedFile(const char* path, SharedBytes& bytes, bool may_map = true) {
  std::string data;
  struct stat info;
  bool changed = false;
  if (IsStandardStream(path)) {
    // Standard input that is a large file is mapped as a named one; nothing of it has been
    // read through stdio, whose buffer would hold the first bytes.
    if (may_map && ::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0 &&
        static_cast<size_t>(info.st_size) >= kSmallestMapped) {
      bytes = MapReadOnly(STDIN_FILENO, static_cast<size_t>(info.st_size), changed);
      if (bytes) return true;
    }
    bytes = ReadAllOfStream(STDIN_FILENO, static_cast<size_t>(kMaxFileBytes));
    return bytes != nullptr;
  }
  // Opened once: a named pipe's writer must not see its reader come and go.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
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
