// The console program: the same start-up as the Windows program, with boxes and the log
// pane on the terminal.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console_standalone.h"
#include "patch/list_report.h"
#include "patch/restore.h"
#include "platform/console_ui.h"
#include "platform/posix_file_system.h"
#include "startup/command_line.h"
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
    "  --dry-run  load and patch in memory, print what would change, write nothing\n"
    "\n"
    "       lingofix --check LIST.skr [-PATH=gamefolder] [--quiet]\n"
    "  reads the list as a run would and prints LIST:LINE: error|warning: text, then a\n"
    "  summary; with -PATH= also checks it against the game's files. Exit 0 without\n"
    "  errors, 1 with errors, 2 when the list cannot be read. --quiet: errors only.\n"
    "\n"
    "       lingofix --restore [-PATH=gamefolder] [NAME...]\n"
    "  copies the backups in text/gta Lingofix Backup/ back over the GXT files (all, or\n"
    "  the named ones); the backups stay.\n"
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

// The Windows program beside this one, or where an installed tree or the build tree keeps it.
std::string DefaultStandaloneBase(const std::string& own_path, lfx::FileSystem& fs) {
  std::string folder = own_path.substr(0, own_path.rfind('/') + 1);
  std::string beside = folder + "lingofix.exe";
  for (const char* elsewhere : {"../share/lingofix/lingofix.exe", "../win32/lingofix.exe"}) {
    if (!fs.IsFile(beside) && fs.IsFile(folder + elsewhere)) return folder + elsewhere;
  }
  return beside;
}

// Every file is saved and closed by now: the store of a large file need not be taken apart
// entry by entry on the way out.
int ExitAfterRun(int code) {
#if defined(__SANITIZE_ADDRESS__)
  return code;  // the sanitizers look for leaks at a normal exit
#else
  std::fflush(nullptr);
  ::_exit(code);
#endif
}

// Large files are read mapped; when another program cuts one short while a run reads it, the
// system raises SIGBUS. The file being written has not replaced anything yet, so say what
// happened and stop instead of dying without a word.
void OnMappedFileCut(int) {
  static const char kText[] =
      "lingofix: a file that this run was reading was cut short by another program; the run stopped, and the "
      "file it was writing did not replace anything. Run again once the other program is done.\n";
  ssize_t ignored = ::write(2, kText, sizeof kText - 1);
  (void)ignored;
  ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // A file size limit then fails the write, which is reported, instead of ending the program
  // in the middle of a save.
  ::signal(SIGXFSZ, SIG_IGN);
  ::signal(SIGBUS, OnMappedFileCut);
#if defined(__GLIBC__)
  // A large run frees blocks of many megabytes (the sort's work) before it needs as many
  // again (the tables): memory kept in the process is used again without the system having
  // to hand out and clear fresh pages, which costs about as much as filling them.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
  ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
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
  bool check = false, restore = false, quiet = false;
  std::vector<std::string> game_arguments, names;
  std::string game_path = ".";
  bool path_given = false;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--dry-run") {
      state.DryRun = true;
    } else if (argument == "--check") {
      check = true;
    } else if (argument == "--restore") {
      restore = true;
    } else if (argument == "--quiet") {
      quiet = true;
    } else if (argument.compare(0, 2, "--") == 0) {
      // A mistyped option must not run a real patch.
      std::fprintf(stderr, "lingofix: unknown option %s\n\n%s", lfx::TerminalText(argument, false).c_str(), kUsage);
      return 2;
    } else {
      game_arguments.push_back(argument);
      if (argument.compare(0, 1, "-") != 0) names.push_back(argument);
      if (lfx::HasOptionPrefix(argument, "-PATH=")) {
        game_path = argument.substr(6);
        path_given = true;
      }
    }
  }
  if (check + restore + state.DryRun > 1 || (quiet && !check)) {
    std::fprintf(stderr, "lingofix: --check, --restore and --dry-run go alone; --quiet goes with --check\n\n%s",
                 kUsage);
    return 2;
  }
  if (restore) {
    state.GamePath = game_path;
    return lfx::RestoreBackups(context, names) ? 0 : 1;
  }
  if (check) {
    if (names.size() != 1) {
      std::fprintf(stderr, "lingofix: --check takes one list\n\n%s", kUsage);
      return 2;
    }
    return lfx::CheckListReport(context, names[0], path_given ? game_path : std::string(), quiet);
  }

  lfx::StartupResult started = lfx::FormCreate(context, game_arguments, OwnExecutable());
  if (!started.ok) return ExitAfterRun(1);
  if (started.mode == lfx::Mode::kPlain) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!started.run_in_window) return ExitAfterRun(0);
  lfx::WriteWelcomeLines(ui);
  return ExitAfterRun(lfx::RunFromTimer(context) == lfx::RunEnd::kCompleted ? 0 : 1);
}
