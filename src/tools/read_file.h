// Whole-file reading and writing for the command-line tools, which work outside the platform
// layer. The name "-" stands for standard input or output, for pipes.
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

inline bool ReadFileBytes(const char* path, std::string& bytes) {
  const bool standard = IsStandardStream(path);
  FILE* file = standard ? stdin : std::fopen(path, "rb");
  if (!file) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  bool ok = !std::ferror(file);
  if (!standard) std::fclose(file);
  return ok;
}

inline bool WriteFileBytes(const char* path, const std::string& bytes) {
  const bool standard = IsStandardStream(path);
  FILE* file = standard ? stdout : std::fopen(path, "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return (standard ? std::fflush(file) == 0 : std::fclose(file) == 0) && ok;
}

}  // namespace lfx
