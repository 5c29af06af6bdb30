#include "platform/win32/win32_ui.h"

#include <shlobj.h>

#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_text.h"

namespace lfx {

void Win32Ui::ShowBox(Owner owner, const std::string& caption, const std::string& text, Icon icon) {
  UINT flags = MB_OK;
  if (icon == Icon::kError) flags |= MB_ICONERROR;
  if (icon == Icon::kWarning) flags |= MB_ICONWARNING;
  if (icon == Icon::kInformation) flags |= MB_ICONINFORMATION;
  // A box without owner leaves the main window usable while it is open.
  HWND owner_window = owner == Owner::kMainWindow && !terminated_ ? main_window_ : nullptr;
  MessageBoxW(owner_window, win32::Wide(text).c_str(), win32::Wide(caption).c_str(), flags);
}

std::string Win32Ui::ShownPath(const std::string& path) { return FullPathOf(path); }

void Win32Ui::LogLine(const std::string& text) {
  if (!log_pane_) return;
  std::string line = log_empty_ ? text : "\r\n" + text;
  log_empty_ = false;
  int end = GetWindowTextLengthW(log_pane_);
  SendMessageW(log_pane_, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
  SendMessageW(log_pane_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(win32::Wide(line).c_str()));
  SendMessageW(log_pane_, EM_SCROLLCARET, 0, 0);
  // The bar is there for long runs: it shows once the lines no longer fit, and the view
  // follows the last line again at the narrower width.
  const bool overflow = SendMessageW(log_pane_, EM_GETFIRSTVISIBLELINE, 0, 0) > 0;
  ShowScrollBar(log_pane_, SB_VERT, overflow);
  if (overflow) SendMessageW(log_pane_, EM_SCROLLCARET, 0, 0);
}

bool Win32Ui::AskYesNo(const std::string& caption, const std::string& text) {
  return MessageBoxW(main_window_, win32::Wide(text).c_str(), win32::Wide(caption).c_str(), MB_YESNO | MB_ICONQUESTION) ==
         IDYES;
}

bool Win32Ui::SelectGameFolder(const std::string& title, std::string& folder) {
  folder.clear();
  const win32::WideText wide_title = win32::Wide(title);
  BROWSEINFOW browse = {};
  browse.hwndOwner = main_window_;
  browse.lpszTitle = wide_title.c_str();
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST chosen = SHBrowseForFolderW(&browse);
  if (!chosen) return false;
  wchar_t path[MAX_PATH] = L"";
  bool ok = SHGetPathFromIDListW(chosen, path) != 0;
  CoTaskMemFree(chosen);
  folder = win32::Narrow(path);
  return ok;
}

void Win32Ui::CloseMainWindow() {
  if (main_window_) PostMessageW(main_window_, WM_CLOSE, 0, 0);
}

}  // namespace lfx
