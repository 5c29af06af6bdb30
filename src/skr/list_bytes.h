// Looks at a list's bytes as bytes: what its author's editor may have done to them.
#pragma once
#include <string_view>

namespace lfx {

// Where the first multi-byte UTF-8 sequence of `text` begins when every byte above 0x7F
// belongs to a valid one (the text was very likely saved as UTF-8); null otherwise.
const char* FirstUtf8Sequence(std::string_view text);

// The first byte of `text` below 0x20 or above `top`, or -1 when there is none.
int FirstByteOutside(std::string_view text, unsigned char top);

}  // namespace lfx
