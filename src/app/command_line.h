// The command line and the start-up decision, as pure functions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lfx {

constexpr int64_t kPlainExeSize = LFX_PLAIN_EXE_SIZE;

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

Mode ChooseMode(bool has_file, int64_t exe_length);
Face ChooseFace(bool has_file, int64_t exe_length);


}  // namespace lfx
