#include "platform/posix/posix_run_control.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/posix/posix_pending_files.h"

namespace lfx {
namespace {

// What the handlers read: they can reach nothing but statics. The step is complete whenever
// `g_step_used` is set.
volatile sig_atomic_t g_stop_signal = 0;
char g_step[256];
volatile sig_atomic_t g_step_used = 0;

// The first thread that ends the program says why, once: the others (several helpers may run
// out of memory, or read a file cut short, at the same moment) leave the end to it.
std::atomic_flag g_ending = ATOMIC_FLAG_INIT;
bool EndingAlready() { return g_ending.test_and_set(); }
[[noreturn]] void WaitForTheEnd() {
  for (;;) ::pause();
}

void Say(const char* text) {
  ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

[[noreturn]] void EndNow(int code) {
  RemovePendingNow();
  ::_exit(code);
}

void OnStopSignal(int signal_number) {
  // Nothing is being written and no lock is held: ending now loses nothing.
  if (!AnyPending()) {
    if (EndingAlready()) return;
    Say("lingofix: stopped by ");
    Say(SignalName(signal_number));
    Say("; no file was being written.\n");
    ::_exit(128 + signal_number);
  }
  if (g_stop_signal != 0) {
    if (EndingAlready()) return;
    // Asked twice: every rename is whole, so removing what is half written leaves each file
    // as it was or as patched.
    Say("lingofix: stopped at once by ");
    Say(SignalName(signal_number));
    Say("; the file being written was removed, every file is as it was or as patched.\n");
    EndNow(128 + signal_number);
  }
  g_stop_signal = signal_number;
  Say("lingofix: ");
  Say(SignalName(signal_number));
  Say(" received; the run stops at the next point where every file stays whole.\n");
}

// Large files are read mapped; when another program cuts one short while a run reads it,
// the system raises SIGBUS. The file being written has not replaced anything yet.
void OnMappedFileCut(int) {
  if (EndingAlready()) WaitForTheEnd();
  Say("lingofix: a file that this run was reading was cut short by another program; the run stopped, and the "
      "file it was writing did not replace anything. Run again once the other program is done.\n");
  EndNow(1);
}

void OnNoMemory() {
  if (EndingAlready()) WaitForTheEnd();
  Say("lingofix: ");
  Say(kNoMemoryBefore);
  Say(g_step_used ? g_step : "start");
  Say(kNoMemoryAfter);
  Say("\n");
  EndNow(1);
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Each stop signal waits for the handler of another to finish.
  for (int blocked : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, blocked);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

const char* SignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

PosixRunControl::PosixRunControl() {
  for (int stop : {SIGINT, SIGTERM, SIGHUP}) Handle(stop, OnStopSignal);
  Handle(SIGBUS, OnMappedFileCut);
  ::signal(SIGPIPE, SIG_IGN);
  // A file size limit then fails the write, which is reported, instead of ending the program
  // in the middle of a save.
  ::signal(SIGXFSZ, SIG_IGN);
  std::set_new_handler(OnNoMemory);
}

bool PosixRunControl::StopRequested() { return g_stop_signal != 0; }

int PosixRunControl::StopSignal() const { return g_stop_signal; }

void PosixRunControl::Doing(const std::string& step) {
  g_step_used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const size_t length = std::min(step.size(), sizeof g_step - 1);
  std::memcpy(g_step, step.data(), length);
  g_step[length] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_step_used = 1;
}

}  // namespace lfx
