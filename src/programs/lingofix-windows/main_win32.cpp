// The Windows program's entry: the main window, the options dialog and the message loop.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_main_window.h"
#include "platform/win32/win32_run_control.h"
#include "platform/win32/win32_standalone_dialog.h"
#include "platform/win32/win32_ui.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Registers the standard control classes before any window of the program is created.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  CoInitialize(nullptr);  // the folder browser needs COM

  std::vector<std::string> arguments;
  // Starts at 1 because `__argv[0]` is the program itself; the runtime has already split the
  // command line, which WinMain gets as one string.
  for (int i = 1; i < __argc; ++i) arguments.push_back(__argv[i]);
  char exe_path[MAX_PATH * 4] = "";
  GetModuleFileNameA(nullptr, exe_path, sizeof exe_path);

  lfx::Win32FileSystem fs;
  lfx::Win32Ui ui;
  lfx::Win32RunControl control;
  lfx::Services services{fs, ui, LFX_HOMEPAGE, control};
  lfx::AppState state;
  lfx::Context context{state, services};
  lfx::win32::StandaloneDialog dialog;
  lfx::win32::MainWindow main_window(context, ui, dialog, exe_path);

  if (!main_window.Create(arguments)) return 1;
  // The dialog takes the main window's handle, so it can only be made once Create has succeeded.
  dialog.Create(main_window.hwnd());
  // Creating the window may already have ended the program; then nothing is shown and no message
  // loop starts.
  if (ui.terminated()) return main_window.exit_code();

  main_window.Show();
  int exit_code = 0;
  // The body is empty because PumpMessage does the work; its false ends the loop.
  while (lfx::win32::PumpMessage(exit_code)) {
  }
  return exit_code;
}
