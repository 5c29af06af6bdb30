/*
 * Builds a standalone patcher from a list and a copy of a plain program.
 * BuildStandaloneFromCommandLine reads the options, loads the list through SelectFile, finds the
 * base program and works out where the list must begin in the copy, then hands all of it to
 * BuildStandalone. The checks run from cheap to costly, and nothing is written before they have
 * passed. The status is 2 for wrong usage or a list that is no regular file, 1 for a refusal or
 * failed build, 0 for a patcher made.
 */
#include "programs/lingofix/console_standalone.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "programs/lingofix/console_arguments.h"
#include "programs/lingofix/console_list_file.h"
#include "platform/posix/console_ui.h"
#include "author/list_errors.h"
#include "app/command_line.h"
#include "author/linux_program.h"
#include "base/joined.h"
#include "author/standalone_builder.h"
#include "app/file_selection.h"

namespace lfx {
namespace {

// The errors as the list checker prints them, in the list's line order; the builder then
// refuses the list.
void PrintListErrors(Context& context, const std::string& list_path) {
  struct Collected : ListVisitor {
    void Error(int line, const std::string& text) override { errors.emplace_back(line, text); }
    std::vector<std::pair<int, std::string>> errors;
  } collected;
  // Walks the list held in context.state, not the file at list_path, which serves as the label of
  // the printed lines. The list must therefore be loaded before this is called.
  WalkList(context.state.Patches, collected);
  // Stable, so that several errors on one line keep the order in which the walk found them.
  std::stable_sort(collected.errors.begin(), collected.errors.end(),
                   [](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) { return a.first < b.first; });
  std::string lines;
  for (const auto& error : collected.errors) lines += ListProblemLine(list_path, error.first, "error", error.second) + "\n";
  if (!lines.empty()) context.ui().LogLines(lines);
}

}  // namespace

const char kBuildStandaloneUsage[] =
    "usage: lingofix --build-standalone LIST.skr [--output=gxtpatch.exe] [--path='..\\'] [--quiet] [--ask]\n"
    "                [--base=lingofix.exe] [--force]\n"
    "\n"
    "Writes a standalone patcher: the plain program (by default the Windows program\n"
    "lingofix.exe beside this one) with the list and its options appended, byte for byte\n"
    "what the Windows program's \"Create LFX standalone\" button writes.\n"
    "--base=FILE the plain program to copy: a Windows program (its list begins at 163,840\n"
    "bytes, as in every Windows patcher), or a Linux lingofix, stripped or not, for a\n"
    "Linux patcher (the copy is padded to 1,048,576 bytes, where its list begins).\n"
    "--path is the game folder as the patcher sees it from where it runs; quote it for the\n"
    "shell, which reads a backslash as an escape: --path='..\\'.\n"
    "The list's warnings are printed first. A list with an error gets no patcher, and\n"
    "neither does one whose warnings would put wrong text into every player's game (a\n"
    "list that looks UTF-8, bytes the fonts do not draw, a table name not in capitals)\n"
    "unless --force says it is meant. --force also replaces an output file that exists\n"
    "already; without it the build refuses. The output is never the list itself nor the\n"
    "program it copies.\n";

namespace {

// Matches the flag together with its '=': "--path=.." gives "..", and "--path=" gives an empty
// value. A bare "--path" is not taken and ends in ArgumentProblem, which explains the missing '='.
bool TakeValue(const std::string& argument, const char* flag, std::string& value) {
  std::string prefix = std::string(flag) + "=";
  if (argument.compare(0, prefix.size(), prefix) != 0) return false;
  value = argument.substr(prefix.size());
  return true;
}

// What is wrong with an argument that the builder does not take.
std::string ArgumentProblem(const std::string& argument) {
  const std::string shown = TerminalText(argument, false);
  if (argument.compare(0, 1, "-") != 0) return "one list only: " + shown;
  // Reached for an exact match only, as the same flag with '=' has been taken by TakeValue before.
  for (const char* flag : {"--path", "--output", "--base"}) {
    if (argument == flag) return "unknown option " + shown + "; it takes its value behind '=': " + shown + "=...";
  }
  return "unknown option " + shown;
}

int UsageError(const std::string& problem) { return ReportUsageError(problem, "lingofix --build-standalone"); }

// For refusals that are no usage errors. The box texts handed to it break their lines with \r.
int Refuse(Context& context, const std::string& text) {
  ShowErrorBox(context.ui(), text);
  return 1;
}

}  // namespace

int BuildStandaloneFromCommandLine(Context& context, const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& base_places) {
  StandaloneOptions options;
  std::string list_path;
  std::string base;  // the one --base= names, else the first of base_places that is there
  bool quiet = false;
  bool ask = false;
  bool force = false;
  // The first argument without a leading '-' is the list. A second one matches no branch and is
  // reported as "one list only". When an option is repeated, the last value counts.
  for (const std::string& argument : arguments) {
    std::string value;
    if (argument == "--quiet") quiet = true;
    else if (argument == "--ask") ask = true;
    else if (argument == "--force") force = true;
    else if (TakeValue(argument, "--path", value)) options.path = value;
    else if (TakeValue(argument, "--output", value)) options.file_name = value;
    else if (TakeValue(argument, "--base", value)) base = value;
    else if (list_path.empty() && argument.compare(0, 1, "-") != 0) list_path = argument;
    else return UsageError(ArgumentProblem(argument));
  }
  if (list_path.empty()) return UsageError("the list is missing: lingofix --build-standalone LIST.skr");
  // A program named by --base= is never overridden, for the search runs only while base is empty.
  // An empty --base= therefore counts as none given.
  for (size_t i = 0; base.empty() && i < base_places.size(); ++i) {
    if (context.fs().IsFile(base_places[i])) base = base_places[i];
  }
  // A list that does not exist passes this test and is dealt with by SelectFile below.
  if (RefuseListThatIsNoFile(list_path)) return 2;
  if (quiet && ask) return UsageError("--quiet and --ask do not go together: a quiet patcher cannot ask for the game folder");
  // "--path=..\ --quiet" unquoted is one argument to the shell: the backslash keeps the blank.
  if (options.path.find(" --") != std::string::npos) {
    // In that case the value arrives as ".. --quiet", with the backslash gone, and the option
    // would be lost without a word.
    return UsageError("the --path value '" + TerminalText(options.path, false) +
                      "' holds ' --', so the shell took the next option into it; quote the path: --path='..\\'");
  }
  options.SetQuiet(quiet);
  options.SetAsk(ask);

  FileSelectionView view;
  SelectFile(context, context.fs().FullPath(list_path), '.', view);
  if (!view.buttons_enabled) {
    // When view.refused is set the user has already been told why, and a second box would only
    // repeat it.
    if (!view.refused) {
      return Refuse(context, list_path + ":\r" + view.info + "\r\rOnly lists of type VC or G3 and version 0.92 to 0.95 "
                                                             "can become standalone patchers.");
    }
    return 1;  // the reason has been shown
  }
  if (base.empty()) {
    std::string places;
    for (const std::string& place : base_places) places += "\r  " + place;
    return Refuse(context, "No Windows program was installed with this one, and a standalone patcher is a copy of "
                           "it. None is at:" + places + "\rName one with --base=FILE, or build it with 'cmake --preset "
                           "win32 && cmake --build --preset win32' and install again.");
  }
  // The base is read whole into memory, as its first bytes, its length and its ELF extent are all
  // needed to judge it.
  std::string exe;
  std::string error;
  if (!context.fs().ReadWhole(base, exe, error)) return Refuse(context, "Could not read " + base + ":\r" + error);
  // A Windows patcher's list begins at the Windows program's fixed length; a Linux patcher's
  // at this program's plain length, to which the copy is padded (a stripped build is shorter).
  const int64_t length = static_cast<int64_t>(exe.size());
  int64_t list_offset = 0;
  // The first bytes decide the kind, not the file's name. compare clamps to the string's length,
  // so an empty or very short file falls through to the last branch. The ELF literal is in two
  // pieces because in "\x7FELF" the E and F would be read as further hex digits.
  if (exe.compare(0, 2, "MZ") == 0) {
    // The length must match exactly, so a program that already has a list behind it is turned away
    // here.
    if (length != kWindowsPlainExeSize) {
      return Refuse(context, base + " is not a plain gta Lingofix Windows program: it is " + WithThousands(length) +
                                 " bytes long, not " + WithThousands(kWindowsPlainExeSize) + ".");
    }
    list_offset = length;
  } else if (exe.compare(0, 4, "\x7F" "ELF") == 0) {
    // Asked before the plain length, to give the right advice: an ELF image that is itself too
    // large can be stripped, while a file that is too long although its image fits has something
    // else behind it.
    if (ElfExtent(exe) > kPlainExeSize) {
      return Refuse(context, base + " is " + WithThousands(length) + " bytes long with its debug information, more "
                                 "than a plain Linux program's " + WithThousands(kPlainExeSize) +
                                 ": strip a copy of it (strip -o COPY " + base + ") and build from that.");
    }
    if (length > kPlainExeSize) {
      return Refuse(context, base + " is not a plain gta Lingofix program: it is " + WithThousands(length) +
                                 " bytes long, more than a plain Linux program's " + WithThousands(kPlainExeSize) +
                                 " (it may carry a list already).");
    }
    // The list begins here however short the program is. Since longer files were refused above,
    // the padding, list_offset - length, cannot be negative: a program of 300,000 bytes gets
    // 1,048,576 - 300,000 = 748,576 bytes, and a Windows program gets 0.
    list_offset = kPlainExeSize;
  } else {
    return Refuse(context, base + " is neither a Windows nor a Linux program, so it cannot become a patcher.");
  }
  PrintListErrors(context, list_path);
  // One --force for both: the output that exists is to be replaced, the wrong text is meant.
  const ExistingOutput existing = force ? ExistingOutput::kReplace : ExistingOutput::kRefuse;
  std::string refused;
  if (BuildStandalone(context, options, base, list_path, existing, list_offset - length,
                      force ? WrongText::kBuild : WrongText::kRefuse, true, &refused)) {
    // A patcher made of a Linux program runs as the program does.
    struct stat info;
    // Owner write is added so that a patcher copied from a read-only program can still be changed
    // by its owner: 0555 becomes 0755. If the base can no longer be examined, the output keeps the
    // mode it was created with.
    if (::stat(base.c_str(), &info) == 0) ::chmod(options.file_name.c_str(), (info.st_mode & 0777) | S_IWUSR);
    return 0;
  }
  // Only a refusal for wrong text fills this string, and only that one is cured by --force; after
  // another failure the status alone is returned from here.
  if (!refused.empty()) {
    ShowErrorBox(context.ui(), "No standalone patcher was created: the list would put wrong text into every player's "
                               "game (" + refused + "); mend the list, or build the patcher as it is with --force");
  }
  return 1;
}

}  // namespace lfx
