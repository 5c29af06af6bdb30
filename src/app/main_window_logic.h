// What the main window does when it is shown and when its one-shot timer ticks.
#pragma once
#include "run/app_state.h"
#include "run/patch_run.h"

namespace lfx {

// FormShow in the progress face: the welcome lines ahead of the run's own.
// `instead_of_backups`: a line in place of the one that says each file gets a backup, for a
// run that makes none.
void WriteWelcomeLines(Ui& ui, const char* instead_of_backups = nullptr);

// tmrMainTimer in the progress face: the run, which closes the window at its end.
RunEnd RunFromTimer(Context& context);

}  // namespace lfx
