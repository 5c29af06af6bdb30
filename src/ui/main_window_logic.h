// What the main window does when it is shown and when its one-shot timer ticks.
#pragma once
#include "app_state.h"
#include "patch/patch_run.h"

namespace lfx {

// FormShow in the progress face: the welcome lines ahead of the run's own.
// A dry run makes no backup, and says so instead.
void WriteWelcomeLines(Ui& ui, bool dry_run = false);

// tmrMainTimer in the progress face: the run, which closes the window at its end.
RunEnd RunFromTimer(Context& context);

}  // namespace lfx
