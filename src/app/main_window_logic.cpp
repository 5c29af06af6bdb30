/*
 * Writes the opening log lines and starts the timed run.
 */
#include "app/main_window_logic.h"

namespace lfx {

void WriteWelcomeLines(Ui& ui, const char* instead_of_backups) {
  ui.LogLine("Welcome to gta Lingofix!");
  ui.LogLine("");
  ui.LogLine("This program will update your gta text files.");
  ui.LogLine(instead_of_backups ? instead_of_backups : "A backup of each file is created before changing it.");
  ui.LogLine("");
}

RunEnd RunFromTimer(Context& context) {
  // Set ahead of the run, because RunPatch works on this same state.
  context.state.CloseWhenDone = true;
  return RunPatch(context);
}

}  // namespace lfx
