/*
 * Keeps the current step and the temporary file's path in static buffers, so that
 * EndForLackOfMemory can delete the file and name the step without allocating anything.
 */
#include "platform/win32_run_control.h"

#include <windows.h>

#include <cstring>

namespace lfx {
namespace {

// Reached from the allocator when nothing can be allocated any more: fixed buffers only.
char g_step[128];
char g_temporary[MAX_PATH];

// Cuts a text that does not fit: with 128 bytes of room, a text of 128 keeps 127 and the zero.
void CopyInto(char* buffer, size_t room, const std::string& text) {
  const size_t length = text.size() < room ? text.size() : room - 1;
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

}  // namespace

void Win32RunControl::Doing(const std::string& step) { CopyInto(g_step, sizeof g_step, step); }

void RememberTemporary(const std::string& path) { CopyInto(g_temporary, sizeof g_temporary, path); }

void EndForLackOfMemory() {
  if (g_temporary[0]) DeleteFileA(g_temporary);
  char text[sizeof g_step + 96];
  lstrcpyA(text, kNoMemoryBefore);
  lstrcatA(text, g_step[0] ? g_step : "start");
  lstrcatA(text, kNoMemoryAfter);
  MessageBoxA(nullptr, text, "gta Lingofix", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(1);
}

}  // namespace lfx
