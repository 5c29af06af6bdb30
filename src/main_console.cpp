// The console program: the same start-up as the Windows program, with boxes and the log
// pane on the terminal.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console_ui.h"
#include "platform/posix_file_system.h"
#include "startup/startup.h"
#include "ui/main_window_logic.h"

namespace {

const char kUsage[] =
    "gta Lingofix 0.3.95: writes text changes from gta Skrivo SKR files into the GXT\n"
    "language files of gta 3 and gta vice city, with a backup of each file it changes.\n"
    "\n"
    "usage: lingofix -FILE=list.skr [-PATH=gamefolder] [-QUIET=1] [-ASK=1]\n"
    "\n"
    "  -FILE=   the SKR file to apply (a \"*\" in the name stands for a blank)\n"
    "  -PATH=   the game folder (default: the current folder)\n"
    "  -QUIET=1 no closing message\n"
    "  -ASK=1   ask for the game folder first\n"
    "\n"
    "A copy of this program with an SKR list appended patches by itself.\n"
    "The Windows program, lingofix.exe, has the main window for choosing lists\n"
    "and building standalone patchers.\n";

std::string OwnExecutable() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  return std::string(path, static_cast<size_t>(length));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  lfx::PosixFileSystem fs;
  lfx::ConsoleUi ui;
  lfx::Services services{fs, ui, LFX_HOMEPAGE};
  lfx::AppState state;
  lfx::Context context{state, services};

  lfx::StartupResult started = lfx::FormCreate(context, arguments, OwnExecutable());
  if (!started.ok) return 1;
  if (started.mode == lfx::Mode::kPlain) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!started.run_in_window) return 0;
  lfx::WriteWelcomeLines(ui);
  return lfx::RunFromTimer(context) == lfx::RunEnd::kCompleted ? 0 : 1;
}
