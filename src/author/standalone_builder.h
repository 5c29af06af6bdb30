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

// What the builder does with an output file that exists already: the window asks, the
// command line refuses unless told to replace it (--force).
enum class ExistingOutput { kAsk, kRefuse, kReplace };

// What the builder does with a list whose warnings would put wrong text into every player's
// game (a UTF-8 look, bytes the fonts do not draw, a table name not in capitals): ask the
// author (the Windows program), refuse it (the console's builder without --force), or build.
enum class WrongText { kAsk, kRefuse, kBuild };

// Copies `exe_path` to the output name and appends `padding` zero bytes (a Linux program is
// padded to its plain length) and the text. Works on a copy of the loaded list, `list_name`,
// and refuses one that every run would refuse. Never writes over the list or the program it
// copies; an output file that exists already is replaced as `existing` says. The list's
// warnings go to the log. A failure leaves no output file behind and is shown to the user,
// but for WrongText::kRefuse, whose caller gets the first such warning in `refused` and says
// it in its own words. `errors_shown`: the caller has printed the list's errors, and the
// refusal need not repeat them. Returns success.
bool BuildStandalone(Context& context, const StandaloneOptions& options, const std::string& exe_path,
                     const std::string& list_name, ExistingOutput existing = ExistingOutput::kAsk,
                     int64_t padding = 0, WrongText wrong_text = WrongText::kAsk, bool errors_shown = false,
                     std::string* refused = nullptr);

}  // namespace lfx
