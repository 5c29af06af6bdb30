// lingofix --diff: the change list between two GXT files, for mod authors who edit with any
// tool, and what mods changed in a game folder, for players.
#pragma once
#include <string>
#include <vector>

#include "run/app_state.h"

namespace lfx {

// arguments: everything behind --diff. Returns the exit status.
int DiffFromCommandLine(Context& context, const std::vector<std::string>& arguments);

extern const char kDiffUsage[];

}  // namespace lfx
