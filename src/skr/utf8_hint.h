// Lists that a UTF-8 editor wrote: each accented letter is two or three bytes there, which
// the games draw as as many wrong glyphs. The checker names the command that converts them.
#pragma once
#include <string>

namespace lfx {

// "lingofix --from-utf8 --vc LIST OUT.skr"
std::string FromUtf8Command(const std::string& list_path, bool is_vc);

}  // namespace lfx
