// Signals and the memory running out on a POSIX console. SIGINT, SIGTERM and SIGHUP ask the
// run to stop at its next safe point; a second one, or one while nothing is being written,
// ends the program at once. SIGBUS (a mapped file cut short) and a failed allocation end it
// after removing the file being written and the lock file. SIGPIPE is ignored: a closed
// pipe on standard output never stops a run.
#pragma once
#include "system/run_control.h"

namespace lfx {

class PosixRunControl : public RunControl {
 public:
  // Sets the handlers of the process; one object per program.
  PosixRunControl();
  bool StopRequested() override;
  void Doing(const std::string& step) override;
  // The signal that asked for the stop, 0 when none did.
  int StopSignal() const;
};

// "SIGINT" and so on.
const char* SignalName(int signal_number);

}  // namespace lfx
