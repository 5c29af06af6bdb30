// The command line and the start-up decision, as pure functions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lfx {

// Where a standalone patcher's list begins: the length of the plain program it was copied
// from. The Windows program is padded to exactly its length, so every Windows patcher that
// was ever built keeps its list at 163,840 bytes. The Linux program has a length of its own
// with room to grow; it is at most that long (a packager's strip drops any padding), and the
// builder pads a copy of it to that length before the list.
constexpr int64_t kWindowsPlainExeSize = 163840;
constexpr int64_t kLinuxPlainExeSize = 1048576;
// This program's own (a sanitizer build of the tests sets a larger one).
constexpr int64_t kPlainExeSize = LFX_PLAIN_EXE_SIZE;
// The plain Windows program is exactly its length, so a shorter one is damaged; a plain Linux
// program is any length up to its own.
struct PlainProgram {
  int64_t size;
  bool exact;
};
#if defined(LFX_EXACT_PLAIN_SIZE)
constexpr PlainProgram kThisPlainProgram{kPlainExeSize, true};
#else
constexpr PlainProgram kThisPlainProgram{kPlainExeSize, false};
#endif

struct CommandLine {
  bool has_file = false;
  std::string file_name;  // from the last "-FILE=" argument, whole
  // "QUIET=", "ASK=" and "PATH=" lines in the order of their arguments.
  std::vector<std::string> option_lines;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// Whether the argument begins with the option, in any case of the letters a to z.
bool HasOptionPrefix(std::string_view argument, const char* prefix);

enum class Mode { kPlain, kStandalone, kRefused, kListFile };
enum class Face { kFileSelection, kProgress };

Mode ChooseMode(bool has_file, int64_t exe_length, PlainProgram plain = kThisPlainProgram);
Face ChooseFace(bool has_file, int64_t exe_length, PlainProgram plain = kThisPlainProgram);


}  // namespace lfx
