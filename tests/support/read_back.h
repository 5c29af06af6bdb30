// The bytes of a real file, for tests of the machine's own layers; empty where it cannot be read.
#pragma once
#include <cstdio>
#include <string>

namespace lfx {

inline std::string ReadBack(const std::string& path) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, got);
  std::fclose(f);
  return bytes;
}

}  // namespace lfx
