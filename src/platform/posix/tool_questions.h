// The questions every tool answers alone on its command line, before it reads its options:
// --help prints the usage, --version the program and the release it is part of.
#pragma once
#include <cstdio>
#include <cstring>

#include "lfx_version.h"

namespace lfx {

// True when the one argument was --help or --version and its answer has been printed.
inline bool AnsweredToolQuestion(int argc, char** argv, const char* name, const char* usage) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--help") == 0) {
    std::fputs(usage, stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s (gta Lingofix) %s\n", name, LFX_VERSION);
    return true;
  }
  return false;
}

}  // namespace lfx
