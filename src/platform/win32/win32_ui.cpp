#include "platform/win32/win32_ui.h"

#include <shlobj.h>

namespace lfx {

void Win32Ui::ShowBox(Owner owner, const std::string& caption, const std::string& text, Icon icon) {
  UINT flags = MB_OK;
  if (icon == Icon::kError) flags |= MB_ICONERROR;
  if (icon == Icon::kWarning) flags |= MB_ICONWARNING;
  if (icon == Icon::kInformation) flags |= MB_ICONINFORMATION;
  // A box without owner leaves the main window usable while it is open.
  HWND owner_window = owner == Owner::kMainWindow && !terminated_ ? main_window_ : nullptr;
  MessageBoxA(owner_window, text.c_str(), caption.c_str(), flags);
}

void Win32Ui::LogLine(const std::string& text) {
  if (!log_pane_) return;
  std::string line = log_empty_ ? text : "\r\n" + text;
  log_empty_ = false;
  int end = GetWindowTextLengthA(log_pane_);
  SendMessageA(log_pane_, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  SendMessageA(log_pane_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessageA(log_pane_, EM_SCROLLCARET, 0, 0);
  // The bar is there for long runs: it shows once the lines no longer fit, and the view
  // follows the last line again at the narrower width.
  const bool overflow = SendMessageA(log_pane_, EM_GETFIRSTVISIBLELINE, 0, 0) > 0;
  ShowScrollBar(log_pane_, SB_VERT, overflow);
  if (overflow) SendMessageA(log_pane_, EM_SCROLLCARET, 0, 0);
}

bool Win32Ui::AskYesNo(const std::string& caption, const std::string& text) {
  return MessageBoxA(main_window_, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool Win32Ui::SelectGameFolder(const std::string& title, std::string& folder) {
  folder.clear();
  BROWSEINFOA browse = {};
  browse.hwndOwner = main_window_;
  browse.lpszTitle = title.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
  if (!chosen) return false;
  char path[MAX_PATH] = "";
  bool ok = SHGetPathFromIDListA(chosen, path) != 0;
  CoTaskMemFree(chosen);
  folder = path;
  return ok;
}

void Win32Ui::CloseMainWindow() {
  if (main_window_) PostMessageA(main_window_, WM_CLOSE, 0, 0);
}

}  // namespace lfx
