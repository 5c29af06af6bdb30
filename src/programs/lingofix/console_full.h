// The console program has the Windows program's fixed size, so that a copy of it with a list
// behind it patches by itself. The mod author's modes that a patcher never runs (the list
// check, lists made from two GXT files, lists converted from UTF-8, texts shown through the
// glyph tables, the building of patchers) live in lingofix-full, the same program without the fixed size, installed
// beside it.
#pragma once
#include <string>
#include <vector>

namespace lfx {

// The name of the full program, beside this one.
extern const char kFullProgramName[];

// Whether the arguments ask for one of the modes only the full program holds.
bool NeedsFullProgram(const std::vector<std::string>& arguments);

// Runs the full program beside `own_path` in this process's place with the same arguments;
// comes back only when it cannot be started, after the message, with the exit status.
int RunFullProgram(const std::string& own_path, char** argv);

}  // namespace lfx
