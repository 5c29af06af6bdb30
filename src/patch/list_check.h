// Checks a prepared list before a run touches the game folder.
#pragma once
#include <string_view>

#include "app_state.h"
#include "patch/entry_line.h"

namespace lfx {

// True when every line can be applied and saved. Otherwise shows which line breaks which
// rule and returns false.
bool CheckPatchList(Context& context, const PatchList& list);

// Why the run refuses a line with these fields (`plain_file`: its file name passed
// IsPlainFileName); empty when it is fine.
std::string EntryLineProblem(const CarriedFields& fields, bool is_vc, bool plain_file);

// A name the list may give a GXT file: no folder parts, no reserved characters or devices.
bool IsPlainFileName(std::string_view name);

}  // namespace lfx
