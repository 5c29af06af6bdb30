// frmStandalone: the options of a standalone copy. Created once, hidden between showings.
#pragma once
#include "platform/win32/win32_forms.h"
#include "author/standalone_options.h"

namespace lfx {
namespace win32 {

class StandaloneDialog : public Form {
 public:
  bool Create(HWND owner);
  // Modal result: 1 for "Create standalone", 2 for "Cancel", Escape and the close box.
  int ShowModalOver(HWND owner);
  const StandaloneOptions& options() const { return options_; }

  bool Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

 private:
  void ShowOptions();

  StandaloneOptions options_;
  int modal_result_ = 0;
  HWND chk_quiet_ = nullptr, chk_ask_ = nullptr, txt_path_ = nullptr, txt_filename_ = nullptr;
};

}  // namespace win32
}  // namespace lfx
