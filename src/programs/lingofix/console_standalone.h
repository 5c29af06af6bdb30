// lingofix --build-standalone: the options dialog's build, for mod authors' pipelines.
#pragma once
#include <string>
#include <vector>

#include "run/app_state.h"

namespace lfx {

// arguments: everything behind --build-standalone. default_base: the Windows program beside
// this one. Returns the exit status.
int BuildStandaloneFromCommandLine(Context& context, const std::vector<std::string>& arguments,
                                   const std::string& default_base);

extern const char kBuildStandaloneUsage[];

}  // namespace lfx
