// Lists that a UTF-8 editor wrote: each accented letter is two or three bytes there, which
// the games draw as as many wrong glyphs.
#pragma once
#include <string>
#include <string_view>

namespace lfx {

// Whether the text holds a letter beyond ASCII in UTF-8 and no byte outside such letters.
bool LooksUtf8Encoded(std::string_view text);

// The checker's warning for such a list, naming the command that converts it.
std::string Utf8ListWarning(const std::string& list_path, bool is_vc);

}  // namespace lfx
