/*
 * Explains on standard error two situations that a terminal user could not resolve from the boxes
 * alone. One is a refused list, with its cause and a check command to copy; the other is a folder
 * question that nobody can answer. Both read the AppState and change nothing in it.
 */
#include "programs/lingofix/console_hints.h"

#include <unistd.h>

#include <cstdio>

#include "platform/posix/console_ui.h"
#include "app/command_line.h"
#include "skr/version_line.h"

namespace lfx {
namespace {

// A word the shell takes as it stands, or the name in double quotes.
std::string ForShell(const std::string& name) {
  bool plain = !name.empty();
  for (char c : name) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '_' || c == '-' || c == '/' || c == '+' || c == ',' || c == ':';
    plain = plain && safe;
  }
  if (plain) return name;
  std::string quoted = "\"";
  for (char c : name) {
    // These four stay special to the shell inside double quotes: a$b.skr becomes "a\$b.skr".
    if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string InvalidListCause(const AppState& state) {
  if (state.AskPath && state.Quiet) {
    return "ASK=1 and QUIET=1 are both on (in the list's option lines or by -ASK= and -QUIET=): a quiet run "
           "cannot ask for the game folder";
  }
  const PatchList& list = state.Patches;
  if (list.Count() == 0) return "the list is empty";
  std::string version;
  list.Get(0, version);
  if (list.Count() == 1 && IsAcceptedVersionLine(version)) {
    return "the list holds one line only, and a list begins with a version line and a type line";
  }
  return VersionLineProblem(version);
}

}  // namespace

void ExplainInvalidList(const AppState& state, const std::string& list_file) {
  std::string line = "lingofix: " + TerminalText(InvalidListCause(state), false) + ".";
  if (!list_file.empty()) line += " Run 'lingofix --check " + TerminalText(ForShell(list_file), false) + "' for details.";
  std::fprintf(stderr, "%s\n", line.c_str());
}

bool CanAskForGameFolder(const AppState& state) {
  // Standard input matters only when the question will be asked; without ASK=1 a pipe is fine.
  if (!state.AskPath || ::isatty(STDIN_FILENO)) return true;
  std::fputs("lingofix: the game folder question (ASK=1) needs a terminal, and standard input is none: name the "
             "game folder with -PATH=FOLDER and no -ASK=1.\n",
             stderr);
  return false;
}

}  // namespace lfx
