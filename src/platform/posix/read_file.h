// Whole-file reading for the command-line tools, which take names as they are given, without
// the game folder's file system. The name "-" stands for standard input (or output), for pipes.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

namespace lfx {

inline bool IsStandardStream(const char* path) { return std::strcmp(path, "-") == 0; }

// The name for messages.
inline std::string StreamName(const char* path, const char* standard) {
  return IsStandardStream(path) ? standard : path;
}

// Reads to the end; closes the file unless it is standard input.
inline bool ReadStreamBytes(FILE* file, std::string& bytes) {
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  bool ok = !std::ferror(file);
  if (file != stdin) std::fclose(file);
  return ok;
}

inline bool ReadFileBytes(const char* path, std::string& bytes) {
  FILE* file = IsStandardStream(path) ? stdin : std::fopen(path, "rb");
  return file && ReadStreamBytes(file, bytes);
}

}  // namespace lfx
