#include "app/command_line.h"

#include "base/ascii_case.h"

namespace lfx {

// Only the letters a to z count as their capitals.
bool HasOptionPrefix(std::string_view argument, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= argument.size()) return false;
    if (AsciiUpper(argument[i]) != prefix[i]) return false;
  }
  return true;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine parsed;
  for (const std::string& argument : arguments) {
    if (!HasOptionPrefix(argument, "-FILE=")) continue;
    parsed.has_file = true;
    // Whole: a name cut short names another file, which a run would then patch from.
    parsed.file_name = argument.substr(6);
    for (char& c : parsed.file_name) {
      if (c == '*') c = ' ';
    }
  }
  if (!parsed.has_file) return parsed;
  for (const std::string& argument : arguments) {
    if (HasOptionPrefix(argument, "-QUIET=")) {
      parsed.option_lines.push_back("QUIET=" + argument.substr(7, 1));
    } else if (HasOptionPrefix(argument, "-ASK=")) {
      parsed.option_lines.push_back("ASK=" + argument.substr(5, 1));
    } else if (HasOptionPrefix(argument, "-PATH=")) {
      // The folder keeps its case: on a case-sensitive disk capitals name another folder.
      parsed.option_lines.push_back("PATH=" + argument.substr(6));
    }
  }
  return parsed;
}

namespace {

bool IsPlain(int64_t exe_length, PlainProgram plain) {
  return plain.exact ? exe_length == plain.size : exe_length <= plain.size;
}

}  // namespace

Mode ChooseMode(bool has_file, int64_t exe_length, PlainProgram plain) {
  if (has_file) return Mode::kListFile;
  if (IsPlain(exe_length, plain)) return Mode::kPlain;
  return exe_length > plain.size ? Mode::kStandalone : Mode::kRefused;
}

Face ChooseFace(bool has_file, int64_t exe_length, PlainProgram plain) {
  return IsPlain(exe_length, plain) && !has_file ? Face::kFileSelection : Face::kProgress;
}

}  // namespace lfx
