// The console program: the same start-up as the Windows program, with boxes and the log
// pane on the terminal.
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console_standalone.h"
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
    "lingofix --build-standalone LIST.skr builds one of the Windows program (--help there).\n"
    "The Windows program, lingofix.exe, has the main window for choosing lists\n"
    "and building standalone patchers.\n";

std::string OwnExecutable() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  return std::string(path, static_cast<size_t>(length));
}

// The Windows program beside this one, or where the build tree keeps it.
std::string DefaultStandaloneBase(const std::string& own_path, lfx::FileSystem& fs) {
  std::string folder = own_path.substr(0, own_path.rfind('/') + 1);
  std::string beside = folder + "lingofix.exe";
  std::string build_tree = folder + "../win32/lingofix.exe";
  return fs.IsFile(beside) || !fs.IsFile(build_tree) ? beside : build_tree;
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit then fails the write, which is reported, instead of ending the program
  // in the middle of a save.
  ::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  lfx::PosixFileSystem fs;
  lfx::ConsoleUi ui;
  lfx::Services services{fs, ui, LFX_HOMEPAGE};
  lfx::AppState state;
  lfx::Context context{state, services};

  if (!arguments.empty() && arguments[0] == "--build-standalone") {
    std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    for (const std::string& argument : rest) {
      if (argument == "--help") {
        std::fputs(lfx::kBuildStandaloneUsage, stdout);
        return 0;
      }
    }
    return lfx::BuildStandaloneFromCommandLine(context, rest, DefaultStandaloneBase(OwnExecutable(), fs));
  }
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }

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
