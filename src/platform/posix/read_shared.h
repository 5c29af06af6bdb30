// A whole input for the tools, opened as the console program opens its files: a regular file
// only (a pipe is never waited for, a device never read), its size checked before anything
// is allocated, a large one mapped instead of copied. "-" reads standard input, for pipes:
// a large file there is mapped as a named one, anything else read in large blocks.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/shared_bytes.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_mapped_file.h"
#include "platform/posix/read_file.h"

namespace lfx {

// False with `error` when the file cannot be read or is larger than `limit` bytes.
inline bool ReadSharedFile(const char* path, int64_t limit, SharedBytes& bytes, std::string& error) {
  if (!IsStandardStream(path)) return PosixFileSystem::ReadSharedAt(path, limit, bytes, error);
  struct stat info;
  bool changed = false;
  // Nothing of standard input has been read through stdio, whose buffer would hold its
  // first bytes.
  if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0 &&
      static_cast<size_t>(info.st_size) >= kSmallestMapped) {
    if (info.st_size > limit) {
      error = "standard input is larger than " + std::to_string(limit) + " bytes";
      return false;
    }
    bytes = MapReadOnly(STDIN_FILENO, static_cast<size_t>(info.st_size), changed);
    if (bytes) return true;
  }
  const int64_t most = limit < kMaxFileBytes ? limit : kMaxFileBytes;
  bytes = ReadAllOfStream(STDIN_FILENO, static_cast<size_t>(most));
  if (!bytes) error = "standard input could not be read";
  return bytes != nullptr;
}

}  // namespace lfx
