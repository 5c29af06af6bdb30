#include "author/standalone_options.h"

namespace lfx {

void StandaloneOptions::SetQuiet(bool ticked) {
  if (quiet == ticked) return;
  quiet = ticked;
  chkQuietClick();
}

void StandaloneOptions::SetAsk(bool ticked) {
  if (ask == ticked) return;
  ask = ticked;
  chkAskClick();
}

// A quiet copy cannot ask for the game folder: nobody would see the question.
void StandaloneOptions::chkQuietClick() {
  ask_enabled = !quiet;
  if (!ask_enabled) SetAsk(false);
  path_enabled = !ask;
}

void StandaloneOptions::chkAskClick() { path_enabled = !ask; }

}  // namespace lfx
