// frmMain: the file-selection face and the progress face, the system-menu commands and the
// one-shot timer that starts a standalone run.
#pragma once
#include <string>
#include <vector>

#include "run/app_state.h"
#include "platform/win32/win32_forms.h"
#include "platform/win32/win32_standalone_dialog.h"
#include "platform/win32/win32_ui.h"
#include "app/startup.h"
#include "app/file_selection.h"

namespace lfx {
namespace win32 {

class MainWindow : public Form {
 public:
  MainWindow(Context& context, Win32Ui& ui, StandaloneDialog& dialog, std::string exe_path)
      : context_(context), ui_(ui), dialog_(dialog), exe_path_(std::move(exe_path)) {}

  // Creates the window hidden and takes the start-up decision (FormCreate).
  bool Create(const std::vector<std::string>& arguments);
  // Shows the window and runs FormShow.
  void Show();
  int exit_code() const { return exit_code_; }
  const StartupResult& startup() const { return startup_; }

  bool Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  // AppMessage: runs for every message of the loop before it is dispatched.
  static bool AppMessage(const MSG& message, void* self);

 private:
  void CreateControls();
  void InstallSystemMenuCommands();
  void ShowFace(Face face);
  bool RunSystemCommand(WPARAM command);
  void cmdSelectClick();
  void cmdStandaloneClick();
  void tmrMainTimer();

  Context& context_;
  Win32Ui& ui_;
  StandaloneDialog& dialog_;
  std::string exe_path_;
  StartupResult startup_;
  FileSelectionView view_;
  std::string last_file_;
  int exit_code_ = 0;
  HWND grp_main_ = nullptr, txt_skr_ = nullptr, lbl_info_ = nullptr, cmd_patch_ = nullptr,
       cmd_standalone_ = nullptr, grp_patch_ = nullptr, mem_log_ = nullptr;
  std::vector<HWND> main_face_, patch_face_;
};

}  // namespace win32
}  // namespace lfx
