/*
 * Runs the main window, which shows one of two sets of controls in the same place: choosing a
 * file, or the log of a run. Create builds both sets and lets FormCreate decide which one is
 * shown; Show must follow it, and starts a one-second timer whose tick begins the run where one is
 * due. Clicks arrive through Handle, while the added system menu commands normally arrive through
 * the message hook. The chosen file is kept in view_ for the later commands, and exit_code_ is
 * handed to the message loop when the window is destroyed.
 */
#include "platform/win32/win32_main_window.h"

#include <commdlg.h>
#include <shellapi.h>

#include "lfx_version.h"
#include "run/patch_run.h"
#include "author/standalone_builder.h"
#include "app/main_window_logic.h"
#include "app/restore_command.h"

namespace lfx {
namespace win32 {
namespace {

enum : int { kSelect = 201, kPatch = 202, kStandalone = 203, kSkr = 204, kLog = 205 };
constexpr UINT_PTR kTimerId = 1;
// The added commands stay below 0xF000, where the system's own menu commands begin.
constexpr WPARAM kAboutCommand = 1281;
constexpr WPARAM kHomepageCommand = 1282;
constexpr WPARAM kRestoreBackupCommand = 1283;
constexpr WPARAM kRestoreOriginalCommand = 1284;
const char kCredit[] = "by the gta Lingofix makers";

void AppendCommands(HMENU menu) {
  if (!menu) return;
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kAboutCommand, "&About...");
  AppendMenuA(menu, MF_STRING, kHomepageCommand, "&Homepage...");
  AppendMenuA(menu, MF_STRING, kRestoreBackupCommand, "Restore last backup...");
  AppendMenuA(menu, MF_STRING, kRestoreOriginalCommand, "Restore original text...");
}

char DecimalSeparator() {
  // Starts as a point, which remains the answer when the lookup supplies nothing. Only the first
  // character of a longer separator is used.
  char separator[8] = ".";
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
  return separator[0] ? separator[0] : '.';
}

}  // namespace

bool MainWindow::Create(const std::vector<std::string>& arguments) {
  std::string caption = std::string("gta Lingofix " LFX_VERSION " .:. ") + kCredit;
  if (!CreateForm(caption.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, WS_EX_CONTROLPARENT,
                  289, 184, nullptr, false)) {
    return false;
  }
  CreateControls();
  // Needs the log control, so it comes after CreateControls.
  ui_.Attach(hwnd_, mem_log_);
  InstallSystemMenuCommands();
  startup_ = FormCreate(context_, arguments, exe_path_);
  // A failed start still shows the window; the failure is kept for the exit code. Create itself
  // returns false only when there is no window.
  if (!startup_.ok) exit_code_ = 1;
  ShowFace(startup_.face);
  return true;
}

void MainWindow::CreateControls() {
  const DWORD shown = WS_VISIBLE;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  // The group boxes' controls are the window's children at the group's offset, so their
  // commands reach the window; creation order is the tab order.
  grp_main_ = Control("BUTTON", " SKR File ", shown | BS_GROUPBOX, 8, 8, 273, 169, -1);
  txt_skr_ = Control("EDIT", "", tab | ES_READONLY | ES_AUTOHSCROLL, 16, 24, 225, 21, kSkr, WS_EX_CLIENTEDGE);
  HWND select = Control("BUTTON", "...", tab | BS_PUSHBUTTON, 248, 24, 25, 21, kSelect);
  lbl_info_ = Control("STATIC", "", shown | SS_LEFTNOWORDWRAP, 24, 48, 241, 33, -1);
  // Both action buttons start disabled, and cmdSelectClick enables them when the chosen file
  // allows it.
  cmd_patch_ = Control("BUTTON", "Patch now!", tab | BS_PUSHBUTTON | WS_DISABLED, 16, 88, 121, 25, kPatch);
  cmd_standalone_ =
      Control("BUTTON", "Create LFX standalone", tab | BS_PUSHBUTTON | WS_DISABLED, 152, 88, 121, 25, kStandalone);
  HWND patch_now = Control("STATIC", "Patch the language file(s) now according to the SKR file above.",
                           shown | SS_CENTER, 16, 120, 121, 49, -1);
  HWND label1 = Control("STATIC", "Create an LFX stand- alone that will patch the text file(s) automatically.",
                        shown | SS_CENTER, 152, 120, 121, 49, -1);
  // Covers the same rectangle as the first group box, so only one of the two sets may be visible
  // at a time.
  grp_patch_ = Control("BUTTON", " Please Wait ... ", shown | BS_GROUPBOX, 8, 8, 273, 169, -1);
  // The log scrolls to keep every line; the view follows the last one. Its scroll bar waits
  // until the lines no longer fit (LogLine).
  mem_log_ = Control("EDIT", "", tab | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL, 16, 32, 257, 137,
                     kLog);
  ShowScrollBar(mem_log_, SB_VERT, FALSE);
  // A control missing from both lists would stay visible on both faces, because ShowFace goes
  // through these lists alone.
  main_face_ = {grp_main_, txt_skr_, select, lbl_info_, cmd_patch_, cmd_standalone_, patch_now, label1};
  patch_face_ = {grp_patch_, mem_log_};
  // Last, because it measures and moves every child made so far, those of both faces.
  FitTexts();
}

void MainWindow::InstallSystemMenuCommands() {
  // This program has no separate application window: the main window owns the taskbar
  // button, so its own system menu is the one both places offer.
  AppendCommands(GetSystemMenu(hwnd_, FALSE));
  // The hook keeps this pointer, so the object has to outlive the message loop.
  SetMessageHook(&MainWindow::AppMessage, this);
}

void MainWindow::ShowFace(Face face) {
  for (HWND control : main_face_) ShowWindow(control, face == Face::kFileSelection ? SW_SHOW : SW_HIDE);
  for (HWND control : patch_face_) ShowWindow(control, face == Face::kProgress ? SW_SHOW : SW_HIDE);
}

void MainWindow::Show() {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  // The first control in tab order takes the keys, as on a form.
  SetFocus(startup_.face == Face::kFileSelection ? txt_skr_ : mem_log_);
  // Paints now instead of waiting for the message loop to get to it.
  UpdateWindow(hwnd_);
  // FormShow
  SetTimer(hwnd_, kTimerId, 1000, nullptr);
  if (startup_.face == Face::kProgress) WriteWelcomeLines(ui_);
}

void MainWindow::tmrMainTimer() {
  // A window timer repeats until it is killed. Stopping it first means the run starts once, even
  // if messages are handled while it works.
  KillTimer(hwnd_, kTimerId);
  if (startup_.face != Face::kProgress || !startup_.run_in_window) return;
  RunEnd end = RunFromTimer(context_);
  // Any end other than kCompleted makes the program exit with 1. Without a run, the code from
  // Create stands.
  exit_code_ = end == RunEnd::kCompleted ? 0 : 1;
}

// True means the command was one of ours. False leaves the rest, such as moving or closing the
// window, to the default handling.
bool MainWindow::RunSystemCommand(WPARAM command) {
  const std::string homepage = context_.services.homepage;
  if (command == kAboutCommand) {
    std::string text = std::string("GTA Lingofix\rVersion " LFX_VERSION "\r\rMade ") + kCredit + "\r\r" + homepage;
    MessageBoxA(hwnd_, text.c_str(), "About GTA LFX", MB_OK | MB_ICONINFORMATION);
    return true;
  }
  if (command == kHomepageCommand) {
    std::string address = homepage + "/?c=lfx";
    ShellExecuteA(hwnd_, "open", address.c_str(), "", "", SW_SHOWNORMAL);
    return true;
  }
  if (command == kRestoreBackupCommand || command == kRestoreOriginalCommand) {
    RestoreFromMenu(context_, command == kRestoreBackupCommand ? BackupKind::kLast : BackupKind::kOriginal);
    return true;
  }
  return false;
}

// Static because the hook is a plain function pointer; `self` is the object given to
// SetMessageHook.
bool MainWindow::AppMessage(const MSG& message, void* self) {
  // The target window is not looked at: every menu carrying the commands acts alike.
  if (message.message != WM_SYSCOMMAND) return false;
  return static_cast<MainWindow*>(self)->RunSystemCommand(message.wParam);
}

void MainWindow::cmdSelectClick() {
  char file[MAX_PATH * 4] = "";
  // The buffer serves both ways: the dialog starts from the last file in it and writes the new
  // choice back. The copy is cut to fit and always ends in a zero.
  lstrcpynA(file, last_file_.c_str(), sizeof file);
  OPENFILENAMEA open = {};
  open.lStructSize = sizeof open;
  open.hwndOwner = hwnd_;
  // The list is pairs of text and pattern ended by an extra zero, which the literal's own closing
  // zero supplies.
  open.lpstrFilter = "gta Skrivo log file (*.skr)\0*.skr\0";
  open.lpstrFile = file;
  open.nMaxFile = sizeof file;
  open.lpstrTitle = "Open gta Skrivo log file";
  open.lpstrDefExt = "skr";
  open.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_EXPLORER;
  // After a cancel, last_file_, view_ and the controls stay as they were.
  if (!GetOpenFileNameA(&open)) return;
  last_file_ = file;
  SelectFile(context_, context_.fs().FullPath(file), DecimalSeparator(), view_);
  SetWindowTextA(txt_skr_, view_.path.c_str());
  // A path too long for the field shows its end, the file name.
  const WPARAM end = view_.path.size();
  // Equal start and end select nothing and just put the caret there, which the next message
  // scrolls into view.
  SendMessageA(txt_skr_, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendMessageA(txt_skr_, EM_SCROLLCARET, 0, 0);
  SetWindowTextA(lbl_info_, view_.info.c_str());
  // Set on each choice, so a file that does not qualify disables the buttons again.
  EnableWindow(cmd_patch_, view_.buttons_enabled);
  EnableWindow(cmd_standalone_, view_.buttons_enabled);
}

void MainWindow::cmdStandaloneClick() {
  // ShowModal also gives 2 when the program is quitting, so nothing is built then either.
  if (dialog_.ShowModalOver(hwnd_) == 2) return;
  BuildStandalone(context_, dialog_.options(), exe_path_, view_.path);
}

bool MainWindow::Handle(UINT message, WPARAM wparam, LPARAM, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_COMMAND:
      // WM_COMMAND also carries other notices, such as changes in the edit fields; the high word
      // tells them apart.
      if (HIWORD(wparam) != BN_CLICKED) return false;
      if (LOWORD(wparam) == kSelect) cmdSelectClick();
      else if (LOWORD(wparam) == kPatch) cmdPatchClick(context_);
      else if (LOWORD(wparam) == kStandalone) cmdStandaloneClick();
      else return false;
      return true;
    case WM_TIMER:
      if (wparam != kTimerId) return false;
      tmrMainTimer();
      return true;
    case WM_SYSCOMMAND:
      // Reached only when the command was sent rather than posted past the hook.
      return RunSystemCommand(wparam);
    case WM_CLOSE:
      // Leads to WM_DESTROY below, whose quit message ends the loop with the exit code.
      DestroyWindow(hwnd_);
      return true;
    case WM_DESTROY:
      PostQuitMessage(exit_code_);
      return true;
    default:
      return false;
  }
}

}  // namespace win32
}  // namespace lfx
