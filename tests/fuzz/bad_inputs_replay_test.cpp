// Replays the saved bad inputs through the fuzz targets' bodies, and checks that the bad
// GXT files are refused with a message.
#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "gxt/gxt_format.h"

#ifndef LFX_BAD_INPUTS
#error LFX_BAD_INPUTS names the folder of saved inputs
#endif

namespace lfx {
namespace {

// Paths come in the order readdir gives them, unsorted. A folder that does not open yields an
// empty list, the same as an empty folder, and Replay fails on either.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> files;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* item = readdir(dir)) {
      // Leaves out "." and ".." along with hidden files.
      if (item->d_name[0] != '.') files.push_back(folder + "/" + item->d_name);
    }
    closedir(dir);
  }
  return files;
}

// Reads in binary so that zero bytes and line ends arrive unchanged; a file that does not open
// reads as empty.
std::string Bytes(const std::string& path) {
  std::string data;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return data;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) data.append(buffer, got);
  std::fclose(file);
  return data;
}

// A broken invariant in a body aborts the whole test program through Require, so later inputs do
// not run; the expectation here only guards against a missing or empty folder.
void Replay(const char* target, void (*body)(const uint8_t*, size_t)) {
  std::vector<std::string> files = FilesIn(std::string(LFX_BAD_INPUTS) + "/" + target);
  EXPECT_FALSE(files.empty()) << target;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    std::string data = Bytes(path);
    body(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  }
}

TEST(BadInputs, ReplayThroughTheFuzzTargets) {
  Replay("gxt", FuzzGxtFile);
  Replay("patch-list", FuzzPatchList);
  Replay("startup", FuzzStartup);
  Replay("utf8", FuzzUtf8List);
  Replay("glyphs", FuzzGlyphFile);
  Replay("dump", FuzzDumpLines);
  Replay("diff", FuzzDiff);
  Replay("check", FuzzCheckAgainstRun);
}

TEST(BadInputs, BadGxtFilesAreRefusedWithAMessage) {
  for (const std::string& path : FilesIn(std::string(LFX_BAD_INPUTS) + "/gxt")) {
    // The size test comes first because size() - 4 would wrap around on a shorter path.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".gxt") != 0) continue;
    SCOPED_TRACE(path);
    TableStore store;
    GxtReadResult result = ReadGxt(Bytes(path), store);
    EXPECT_NE(result.error, GxtError::kNone);
    // An empty key block is the one refusal that may come without a message.
    if (result.error != GxtError::kEmptyKeyBlock) EXPECT_FALSE(GxtErrorText(result, "x.gxt").empty());
  }
}

}  // namespace
}  // namespace lfx
