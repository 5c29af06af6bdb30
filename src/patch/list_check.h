// Checks a prepared list before a run touches the game folder.
#pragma once
#include <string_view>

#include "app_state.h"

namespace lfx {

// True when every line can be applied and saved. Otherwise shows which line breaks which
// rule and returns false.
bool CheckPatchList(Context& context, const PatchList& list);

// A name the list may give a GXT file: no folder parts, no reserved characters or devices.
bool IsPlainFileName(std::string_view name);

}  // namespace lfx
