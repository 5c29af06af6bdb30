// A whole input for the tools, opened as the console program opens its files: a regular file
// only (a pipe is never waited for, a device never read), its size checked before anything
// is allocated, a large one mapped instead of copied. "-" reads standard input, for pipes.
#pragma once
#include <cstdio>
#include <string>

#include "base/shared_bytes.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/read_file.h"

namespace lfx {

// False with `error` when the file cannot be read or is larger than `limit` bytes.
inline bool ReadSharedFile(const char* path, int64_t limit, SharedBytes& bytes, std::string& error) {
  if (!IsStandardStream(path)) return PosixFileSystem::ReadSharedAt(path, limit, bytes, error);
  std::string data;
  if (!ReadStreamBytes(stdin, data)) {
    error = "standard input could not be read";
    return false;
  }
  bytes = ShareBytes(std::move(data));
  return true;
}

}  // namespace lfx
