// lingofix --build-standalone: the options dialog's build, for mod authors' pipelines.
#pragma once
#include <string>
#include <vector>

#include "run/app_state.h"

namespace lfx {

// arguments: everything behind --build-standalone. base_places: where the Windows program
// may be, in the order looked in, when no --base= names it. Returns the exit status.
int BuildStandaloneFromCommandLine(Context& context, const std::vector<std::string>& arguments,
                                   const std::vector<std::string>& base_places);

extern const char kBuildStandaloneUsage[];

}  // namespace lfx
