// Boxes, the log pane and the folder browser of the Windows program.
#pragma once
#include <windows.h>

#include "system/system.h"

namespace lfx {

class Win32Ui : public Ui {
 public:
  // Until this is called both handles are null: LogLine drops its text and CloseMainWindow does
  // nothing.
  void Attach(HWND main_window, HWND log_pane) {
    main_window_ = main_window;
    log_pane_ = log_pane;
  }
  bool terminated() const { return terminated_; }

  void ShowBox(Owner owner, const std::string& caption, const std::string& text, Icon icon) override;
  void LogLine(const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  bool SelectGameFolder(const std::string& title, std::string& folder) override;
  void CloseMainWindow() override;
  // Only sets the flag, after which ShowBox opens its boxes without an owner.
  void TerminateWithoutWindow() override { terminated_ = true; }

 private:
  HWND main_window_ = nullptr;
  HWND log_pane_ = nullptr;
  bool terminated_ = false;
  // Lets the first line go in without a line break in front.
  bool log_empty_ = true;
};

}  // namespace lfx
