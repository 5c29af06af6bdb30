// Whole-file reading for the command-line tools, which work outside the platform layer.
#pragma once
#include <cstdio>
#include <string>

namespace lfx {

inline bool ReadFileBytes(const char* path, std::string& bytes) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace lfx
