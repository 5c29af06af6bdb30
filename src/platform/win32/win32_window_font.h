// The font of the program's windows, header-only so that the test driver measures texts in
// the very font the program chooses.
#pragma once
#include <windows.h>

namespace lfx {
namespace win32 {

// Tahoma `designed_height` pixels high (the design's Tahoma 8 at the system's DPI), or the
// user's message font where it is larger: the texts follow a user who asked for bigger ones.
// Any character set: paths show in their own letters.
inline LOGFONTW WindowFont(int designed_height) {
  LOGFONTW face = {};
  face.lfHeight = -designed_height;
  lstrcpyW(face.lfFaceName, L"Tahoma");
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
      metrics.lfMessageFont.lfHeight < face.lfHeight) {
    face = metrics.lfMessageFont;
  }
  face.lfCharSet = DEFAULT_CHARSET;
  return face;
}

}  // namespace win32
}  // namespace lfx
