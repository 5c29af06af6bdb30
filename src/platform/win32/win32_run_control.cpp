#include "platform/win32/win32_run_control.h"

#include <windows.h>

#include <cstring>

namespace lfx {
namespace {

// The allocator has no other way to the object; it reaches it only when nothing can be
// allocated any more, so the step is kept in a fixed buffer.
Win32RunControl* g_control = nullptr;

}  // namespace

Win32RunControl::Win32RunControl() { g_control = this; }

void Win32RunControl::Doing(const std::string& text) {
  const size_t length = text.size() < sizeof step ? text.size() : sizeof step - 1;
  std::memcpy(step, text.data(), length);
  step[length] = '\0';
}

void EndForLackOfMemory() {
  char text[sizeof g_control->step + 96] = "";
  if (g_control) {
    lstrcpyA(text, kNoMemoryBefore);
    lstrcatA(text, g_control->step);
    lstrcatA(text, kNoMemoryAfter);
  }
  MessageBoxA(nullptr, text, "gta Lingofix", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  ExitProcess(1);
}

}  // namespace lfx
