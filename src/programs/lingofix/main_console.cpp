// The console program: the same start-up as the Windows program, with boxes and the log
// pane on the terminal.
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "programs/lingofix/console_arguments.h"
#include "programs/lingofix/console_standalone.h"
#include "programs/lingofix/console_diff.h"
#include "programs/lingofix/console_from_utf8.h"
#include "programs/lingofix/console_hints.h"
#include "programs/lingofix/console_list_file.h"
#include "programs/lingofix/console_translation.h"
#include "lfx_version.h"
#include "author/linux_program.h"
#include "author/list_report.h"
#include "run/list_warnings.h"
#include "run/preview.h"
#include "run/restore.h"
#include "platform/posix/console_ui.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_run_control.h"
#include "platform/posix/posix_side_work.h"
#include "app/command_line.h"
#include "app/startup.h"
#include "app/main_window_logic.h"

namespace {

std::string OwnExecutable() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return std::string();
  return std::string(path, static_cast<size_t>(length));
}

// How long this program is without a list: its plain size, or where its ELF headers say it
// ends when that is further (a build that keeps its debug information).
lfx::PlainProgram OwnPlainProgram(const std::string& own_path) {
  char head[lfx::kElfHeaderSize];
  int64_t extent = 0;
  const int fd = ::open(own_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    if (got == static_cast<ssize_t>(sizeof head)) extent = lfx::ElfExtent(std::string_view(head, sizeof head));
    ::close(fd);
  }
  return lfx::PlainProgram{extent > lfx::kPlainExeSize ? extent : lfx::kPlainExeSize, false};
}

// A standalone patcher: the plain program, padded to its plain size, with its list behind it.
bool CarriesList(const std::string& own_path, lfx::PlainProgram plain) {
  struct stat info;
  return ::stat(own_path.c_str(), &info) == 0 && info.st_size > plain.size;
}

// Where the Windows program may be, in order: beside this one, in the installed tree's data
// folder, in the build tree's win32 folder beside this build's.
std::vector<std::string> StandaloneBasePlaces(const std::string& own_path) {
  const std::string folder = own_path.substr(0, own_path.rfind('/') + 1);
  return {folder + "lingofix.exe", folder + LFX_DATA_FROM_BIN "/lingofix.exe", folder + "../win32/lingofix.exe"};
}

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
#if defined(LFX_TEST_HOOKS)
  // Tests of another program changing the file mid-run stop the run at its saves; the
  // programs users get have no such hook.
  if (std::getenv("LFX_TEST_STOP_AT_SAVE")) fs.StopAtEachSave();
#endif
  lfx::ConsoleUi ui;
  fs.ReportLeftoversTo(ui);
  lfx::PosixClock clock;
  lfx::Services services{fs, ui, LFX_HOMEPAGE, control, nullptr, nullptr, &clock};
  services.dry_run = &lfx::kPreviewParts;
  // The first GXT file is read while the list is sorted.
  lfx::PosixSideWork side_work;
  services.side_work = &side_work;
  // The console program tells every warning of a list's lines; the Windows program keeps its
  // fixed size and tells those that put wrong text into the game.
  services.list_warnings = &lfx::ListWarnings;
  // The reason for a refused list comes after start-up (ExplainInvalidList), without the
  // Windows program's "Invalid checksum!".
  services.explains_refused_lists = true;
  lfx::AppState state;
  lfx::Context context{state, services};

  const std::string own_path = OwnExecutable();
  if (lfx::IsFromUtf8(arguments)) {
    control.Doing("convert the list");
    return ExitAfterStop(control, lfx::FromUtf8FromCommandLine(context, arguments));
  }
  std::unique_ptr<lfx::GlyphPrinter> glyphs;
  if (!lfx::TakeTextOptions(context, arguments, glyphs)) return 1;
  services.texts = glyphs.get();
  const std::string translation_mode = lfx::TranslationMode(arguments);
  if (!translation_mode.empty()) {
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (translation_mode == "--check-translation") {
      control.Doing("check the translation");
      return lfx::CheckTranslationFromCommandLine(context, rest);
    }
    control.Doing(translation_mode == "--to-po" ? "write the PO file" : "make the list");
    return translation_mode == "--to-po" ? lfx::ToPoFromCommandLine(context, rest, glyphs.get())
                                         : lfx::FromPoFromCommandLine(context, rest, glyphs.get());
  }
  if (!arguments.empty() && arguments[0] == "--diff") {
    control.Doing("make the list");
    return ExitAfterStop(control,
                         lfx::DiffFromCommandLine(context, std::vector<std::string>(arguments.begin() + 1, arguments.end())));
  }
  const lfx::PlainProgram plain = OwnPlainProgram(own_path);
  const lfx::ConsoleArguments read = lfx::ReadConsoleArguments(arguments, CarriesList(own_path, plain));
  const bool previews = read.action == lfx::ConsoleAction::kCheck || (read.action == lfx::ConsoleAction::kRun && read.dry_run);
  if (glyphs && !previews && read.action != lfx::ConsoleAction::kUsageError) {
    return lfx::ReportUsageError("--utf8 and --glyphs= go with --check, --dry-run or --diff");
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
      for (const std::string& argument : read.rest) {
        if (argument == "--help") {
          std::fputs(lfx::kBuildStandaloneUsage, stdout);
          return 0;
        }
      }
      control.Doing("build the standalone patcher");
      return ExitAfterStop(control,
                           lfx::BuildStandaloneFromCommandLine(context, read.rest, StandaloneBasePlaces(own_path)));
    case lfx::ConsoleAction::kRestore: {
      state.GamePath = read.game_path;
      control.Doing("restore the backups");
      const lfx::BackupKind which = read.original ? lfx::BackupKind::kOriginal : lfx::BackupKind::kLast;
      return ExitAfterStop(control, lfx::RestoreBackups(context, read.names, which, read.dry_run) ? 0 : 1);
    }
    case lfx::ConsoleAction::kCheck:
      control.Doing("check the list " + read.list);
      return lfx::CheckListReport(context, read.list, read.path_given ? read.game_path : std::string(), read.quiet);
    case lfx::ConsoleAction::kRun:
      break;
  }
  state.DryRun = read.dry_run;

  lfx::StartupResult started = lfx::FormCreate(context, read.game_arguments, own_path, plain);
  if (!started.ok) {
    // A list that is not there or cannot be read is the caller's to mend, as a usage error is.
    if (started.list_unreadable) return ExitAfterRun(ExitAfterStop(control, 2), state, side_work);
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
