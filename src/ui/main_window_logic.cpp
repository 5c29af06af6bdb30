/*
 * Writes the welcome lines of the progress window and starts the patch run, with the window's
 * closing asked for before RunPatch is called.
 */
#include "ui/main_window_logic.h"

namespace lfx {

void WriteWelcomeLines(Ui& ui, bool dry_run) {
  ui.LogLine("Welcome to gta Lingofix!");
  ui.LogLine("");
  ui.LogLine("This program will update your gta text files.");
  ui.LogLine(dry_run ? "Dry run: the files are patched in memory only; nothing is written, no backup is made."
                     : "A backup of each file is created before changing it.");
  ui.LogLine("");
}

RunEnd RunFromTimer(Context& context) {
  context.state.CloseWhenDone = true;
  return RunPatch(context);
}

}  // namespace lfx
