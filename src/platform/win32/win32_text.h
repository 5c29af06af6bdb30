// Texts and paths are UTF-8 inside the program; Windows takes and gives them in UTF-16, so
// that a folder named in any language is reached whatever the system's code page.
#pragma once
#include <string>

namespace lfx {
namespace win32 {

// UTF-16 for Windows. Bytes that are not UTF-8 (a list written in the system's code page)
// are read in that code page instead.
std::wstring Wide(const std::string& text);
// UTF-8 of `length` UTF-16 units, or up to the terminating zero when `length` is below 0.
std::string Narrow(const wchar_t* text, int length = -1);

}  // namespace win32
}  // namespace lfx
