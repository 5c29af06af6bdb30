/*
 * Converts between UTF-8 and UTF-16, each way by asking Windows for the length first and then
 * filling a buffer of that size.
 */
#include "platform/win32/win32_text.h"

#include <windows.h>

namespace lfx {
namespace win32 {

WideText Wide(const std::string& text, int spare) {
  const int size = static_cast<int>(text.size());
  UINT page = CP_UTF8;
  int length = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  // No units for a text that has bytes means the strict UTF-8 reading failed; an empty text gives
  // 0 as well but needs no second try.
  if (length == 0 && size > 0) {
    page = CP_ACP;
    length = MultiByteToWideChar(page, 0, text.data(), size, nullptr, 0);
  }
  WideText wide(length, spare);
  if (length > 0) MultiByteToWideChar(page, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(const wchar_t* text, int length) {
  if (length < 0) length = lstrlenW(text);
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, &narrow[0], size, nullptr, nullptr);
  return narrow;
}

}  // namespace win32
}  // namespace lfx
