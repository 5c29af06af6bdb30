// The Windows program's entry: the main window, the options dialog and the message loop.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_file_system.h"
#include "run/list_warnings.h"
#include "platform/win32/win32_main_window.h"
#include "platform/win32/win32_run_control.h"
#include "platform/win32/win32_standalone_dialog.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_ui.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  CoInitialize(nullptr);  // the folder browser needs COM

  // The arguments and the program's own path in UTF-8, as every path inside the program.
  std::vector<std::string> arguments;
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(lfx::win32::Narrow(wide[i]));
    LocalFree(wide);
  }
  wchar_t exe_path[MAX_PATH * 4] = L"";
  GetModuleFileNameW(nullptr, exe_path, MAX_PATH * 4);

  lfx::Win32FileSystem fs;
  lfx::Win32Ui ui;
  lfx::Win32RunControl control;
  lfx::Win32Clock clock;
  lfx::Services services{fs, ui, LFX_HOMEPAGE, control, nullptr, nullptr, &clock};
  // The warnings that would put wrong text into players' games: in the log before a run, and
  // a question before the builder makes a patcher of such a list.
  services.list_warnings = &lfx::WrongTextWarnings;
  lfx::AppState state;
  lfx::Context context{state, services};
  lfx::win32::StandaloneDialog dialog;
  lfx::win32::MainWindow main_window(context, ui, dialog, lfx::win32::Narrow(exe_path));

  if (!main_window.Create(arguments)) return 1;
  dialog.Create(main_window.hwnd());
  if (ui.terminated()) return main_window.exit_code();

  main_window.Show();
  int exit_code = 0;
  while (lfx::win32::PumpMessage(exit_code)) {
  }
  return exit_code;
}
