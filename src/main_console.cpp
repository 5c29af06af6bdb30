// The console program: the same start-up as the Windows program, with boxes and the log
// pane on the terminal.
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console_arguments.h"
#if defined(LFX_FULL_CONSOLE)
#include "console_standalone.h"
#include "console_diff.h"
#include "console_from_utf8.h"
#else
#include "console_full.h"
#endif
#include "console_hints.h"
#include "console_list_file.h"
#include "lfx_version.h"
#include "patch/list_report.h"
#include "patch/restore.h"
#include "platform/console_ui.h"
#include "platform/posix_file_system.h"
#include "platform/posix_run_control.h"
#include "platform/posix_side_work.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "ui/main_window_logic.h"

namespace {

std::string OwnExecutable() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  return std::string(path, static_cast<size_t>(length));
}

// A standalone patcher: the plain program with its list behind it. The full program is
// larger than the plain one without any list, and no patcher is made of it.
bool CarriesList(const std::string& own_path) {
#if defined(LFX_FULL_CONSOLE)
  (void)own_path;
  return false;
#else
  struct stat info;
  return ::stat(own_path.c_str(), &info) == 0 && info.st_size > lfx::kPlainExeSize;
#endif
}

// The Windows program beside this one, or where an installed tree or the build tree keeps it.
#if defined(LFX_FULL_CONSOLE)
std::string DefaultStandaloneBase(const std::string& own_path, lfx::FileSystem& fs) {
  std::string folder = own_path.substr(0, own_path.rfind('/') + 1);
  std::string beside = folder + "lingofix.exe";
  for (const char* elsewhere : {"../share/lingofix/lingofix.exe", "../win32/lingofix.exe"}) {
    if (!fs.IsFile(beside) && fs.IsFile(folder + elsewhere)) return folder + elsewhere;
  }
  return beside;
}
#endif

// Every file is saved and closed by now: the store of a large file need not be taken apart
// entry by entry on the way out, and its memory goes back to the system on the helpers.
int ExitAfterRun(int code, lfx::AppState& state, lfx::SideWork& side) {
  std::fflush(nullptr);
  // The store is then the only holder of the list. The file it read stays mapped: only its
  // pages that were read are the process's, and the system lets go of them at once.
  state.Prepared.Release();
  state.Patches.Release();
  state.Store.ClearGivingBack(&side);
#if defined(__SANITIZE_ADDRESS__)
  return code;  // the sanitizers look for leaks at a normal exit
#else
  ::_exit(code);
#endif
}

// A run stopped on request ends with the shell's status of the signal that asked; one that
// came after the last point to stop at finds the work done.
int ExitAfterStop(const lfx::PosixRunControl& control, int code) {
  const int signal_number = control.StopSignal();
  if (signal_number == 0) return code;
  if (code == 0) {
    std::fprintf(stderr, "lingofix: %s came when the work was done; it is complete.\n", lfx::SignalName(signal_number));
    return 0;
  }
  std::fprintf(stderr, "lingofix: stopped by %s.\n", lfx::SignalName(signal_number));
  return 128 + signal_number;
}

}  // namespace

int main(int argc, char** argv) {
  lfx::PosixRunControl control;
#if defined(__GLIBC__)
  // A large run frees blocks of many megabytes (the sort's work) before it needs as many
  // again (the tables): memory kept in the process is used again without the system having
  // to hand out and clear fresh pages, which costs about as much as filling them.
  ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
  ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // The threads of a run share that memory too: an arena of their own for the file read
  // alongside would be set up and grown piece by piece, and kept apart from the one a table
  // grows into later.
  ::mallopt(M_ARENA_MAX, 1);
#endif
  std::vector<std::string> arguments(argv + 1, argv + argc);
  lfx::PosixFileSystem fs;
  // Tests of another program changing the file mid-run stop the run at its saves.
  if (std::getenv("LFX_TEST_STOP_AT_SAVE")) fs.StopAtEachSave();
  lfx::ConsoleUi ui;
  fs.ReportLeftoversTo(ui);
  lfx::Services services{fs, ui, LFX_HOMEPAGE, control};
  // The first GXT file is read while the list is sorted.
  lfx::PosixSideWork side_work;
  services.side_work = &side_work;
  lfx::AppState state;
  lfx::Context context{state, services};

  const std::string own_path = OwnExecutable();
#if defined(LFX_FULL_CONSOLE)
  if (lfx::IsFromUtf8(arguments)) {
    control.Doing("convert the list");
    return ExitAfterStop(control, lfx::FromUtf8FromCommandLine(context, arguments));
  }
  std::unique_ptr<lfx::GlyphPrinter> glyphs;
  if (!lfx::TakeTextOptions(context, arguments, glyphs)) return 1;
  services.texts = glyphs.get();
  if (!arguments.empty() && arguments[0] == "--diff") {
    control.Doing("make the list");
    return ExitAfterStop(control,
                         lfx::DiffFromCommandLine(context, std::vector<std::string>(arguments.begin() + 1, arguments.end())));
  }
#else
  if (lfx::NeedsFullProgram(arguments)) return lfx::RunFullProgram(own_path, argv);
  const bool glyphs = false;
#endif
  const lfx::ConsoleArguments read = lfx::ReadConsoleArguments(arguments, CarriesList(own_path));
  const bool previews = read.action == lfx::ConsoleAction::kCheck || (read.action == lfx::ConsoleAction::kRun && read.dry_run);
  if (glyphs && !previews && read.action != lfx::ConsoleAction::kUsageError) {
    return lfx::ReportUsageError("--utf8 and --glyphs= go with --check or --dry-run");
  }
  const std::string list = read.action == lfx::ConsoleAction::kCheck ? read.list
                           : read.action == lfx::ConsoleAction::kRun ? lfx::ParseCommandLine(read.game_arguments).file_name
                                                                     : std::string();
  if (lfx::RefuseListThatIsNoFile(list)) return 2;
  switch (read.action) {
    case lfx::ConsoleAction::kHelp:
      std::fputs(lfx::kConsoleUsage, stdout);
      return 0;
    case lfx::ConsoleAction::kVersion:
      std::fputs("lingofix " LFX_VERSION "\n", stdout);
      return 0;
    case lfx::ConsoleAction::kUsageError:
      return lfx::ReportUsageError(read.problem);
    case lfx::ConsoleAction::kBuildStandalone:
#if defined(LFX_FULL_CONSOLE)
      for (const std::string& argument : read.rest) {
        if (argument == "--help") {
          std::fputs(lfx::kBuildStandaloneUsage, stdout);
          return 0;
        }
      }
      control.Doing("build the standalone patcher");
      return ExitAfterStop(control,
                           lfx::BuildStandaloneFromCommandLine(context, read.rest, DefaultStandaloneBase(own_path, fs)));
#else
      return lfx::RunFullProgram(own_path, argv);  // not reached: the mode goes there first
#endif
    case lfx::ConsoleAction::kRestore: {
      state.GamePath = read.game_path;
      control.Doing("restore the backups");
      const lfx::BackupKind which = read.original ? lfx::BackupKind::kOriginal : lfx::BackupKind::kLast;
      return ExitAfterStop(control, lfx::RestoreBackups(context, read.names, which, read.dry_run) ? 0 : 1);
    }
    case lfx::ConsoleAction::kCheck:
#if defined(LFX_FULL_CONSOLE)
      control.Doing("check the list " + read.list);
      return lfx::CheckListReport(context, read.list, read.path_given ? read.game_path : std::string(), read.quiet);
#else
      return lfx::RunFullProgram(own_path, argv);  // not reached: --check goes there first
#endif
    case lfx::ConsoleAction::kRun:
      break;
  }
  state.DryRun = read.dry_run;
#if defined(LFX_FULL_CONSOLE)
  // Without a list it is the plain program, whose size it lacks.
  if (!lfx::ParseCommandLine(read.game_arguments).has_file) {
    std::fputs(lfx::kConsoleUsage, stdout);
    return 0;
  }
#endif

  lfx::StartupResult started = lfx::FormCreate(context, read.game_arguments, own_path);
  if (!started.ok) {
    if (started.invalid_list) {
      lfx::ExplainInvalidList(state, started.mode == lfx::Mode::kListFile
                                         ? lfx::ParseCommandLine(read.game_arguments).file_name : std::string());
    }
    return ExitAfterRun(ExitAfterStop(control, 1), state, side_work);
  }
  if (started.mode == lfx::Mode::kPlain) {
    std::fputs(lfx::kConsoleUsage, stdout);
    return 0;
  }
  // A quiet run has run to its end by now.
  if (!started.run_in_window) return ExitAfterRun(ExitAfterStop(control, 0), state, side_work);
  if (!lfx::CanAskForGameFolder(state)) return ExitAfterRun(1, state, side_work);
  lfx::WriteWelcomeLines(ui, state.DryRun ? "Dry run: the files are patched in memory only; nothing is written, no "
                                            "backup is made."
                                          : nullptr);
  const int code = lfx::RunFromTimer(context) == lfx::RunEnd::kCompleted ? 0 : 1;
  return ExitAfterRun(ExitAfterStop(control, code), state, side_work);
}
