// Writes a standalone patcher: the plain executable followed by the list with its three
// option lines.
#pragma once
#include <cstdint>
#include <string>

#include "run/app_state.h"
#include "author/standalone_options.h"

namespace lfx {

// The text appended behind the executable: the loaded list with the PATH, ASK and QUIET lines
// behind its header, in place of the list's own option lines. False with the list's index error when the list has no header.
Status StandaloneText(const PatchList& loaded, const StandaloneOptions& options, std::string& text);

// The caption of the builder's boxes.
constexpr const char kStandaloneCaption[] = "LFX Standalone";

// Why no patcher can be written under `file_name`, or "" when one can be tried. The options
// dialog asks before it closes, the build again.
std::string OutputNameRefusal(const std::string& file_name);

// Copies `exe_path` to the output name and appends `padding` zero bytes (a Linux program is
// padded to its plain length) and the text. Works on a copy of the loaded list, `list_name`,
// and refuses one that every run would refuse. A failure leaves no output file behind and is
// shown to the user. Returns success.
bool BuildStandalone(Context& context, const StandaloneOptions& options, const std::string& exe_path,
                     const std::string& list_name, int64_t padding = 0);

}  // namespace lfx
