// Turns a freshly loaded list into the sorted entry lines a run walks.
#pragma once
#include "run/app_state.h"

namespace lfx {

// Option lines that the caller (the command line, the window) put behind the header, before
// the list's own: where both name an option, the caller's wins.
struct GivenOptions {
  int count = 0;
  // Says so when the list's own PATH= line chooses the game folder or is overruled: a list
  // from elsewhere must not decide unseen where a run writes.
  bool warn_of_list_path = false;
};

// Takes the game type, the given option lines and up to three of the list's own option lines
// from `list`, sets IsVC, AskPath, Quiet and GamePath, and sorts what is left. Fails with the
// list's index error when a line it reads is missing, with "The list holds no entries" when
// nothing is left, and as Shown after the option conflict, which also ends the program.
Status ApplyHeader(Context& context, PatchList& list, const GivenOptions& given = GivenOptions());

}  // namespace lfx
