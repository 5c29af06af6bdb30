// Test driver for the Windows program under Wine: finds its windows, reads and presses
// controls, and answers the open dialog and the folder browser. One command a run; the
// answer goes to standard output, exit status 1 when the command could not be done.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/win32_window_font.h"

namespace {

// What Match looks for and, in hwnd, what it found. The title is borrowed, so the string behind it
// must outlive the enumeration.
struct Found {
  const char* title;
  bool prefix;
  bool boxes_only;
  HWND hwnd;
};

// Texts go in and out in UTF-8, so that paths in any language pass both ways.
std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size())) - 1);
  return wide;
}

std::string Utf8(const wchar_t* text) {
  std::string narrow(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], static_cast<int>(narrow.size()), nullptr, nullptr);
  narrow.pop_back();
  return narrow;
}

std::string Text(HWND window) {
  wchar_t buffer[8192] = L"";
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 8192, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, &length);
  return Utf8(buffer);
}

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// EnumWindows callback: TRUE goes on to the next window, FALSE stops with the match in hwnd.
// Hidden windows never match.
BOOL CALLBACK Match(HWND window, LPARAM data) {
  Found* found = reinterpret_cast<Found*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  if (found->boxes_only) {
    // Other standard dialogs share the class #32770, so the message text's control, id 0xFFFF, has
    // to be there too.
    if (ClassOf(window) == "#32770" && GetDlgItem(window, 0xFFFF)) {
      found->hwnd = window;
      return FALSE;
    }
    return TRUE;
  }
  std::string title = Text(window);
  bool same = found->prefix ? title.rfind(found->title, 0) == 0 : title == found->title;
  if (same) {
    found->hwnd = window;
    return FALSE;
  }
  return TRUE;
}

// Polls every tenth of a second until a window matches or the time is used up. A title ending in
// '*' matches by its beginning: "Open*" finds "Open file". With boxes_only the title is not looked
// at and may be null.
HWND FindTop(const char* title, bool boxes_only, double seconds) {
  bool prefix = title && title[0] && title[std::strlen(title) - 1] == '*';
  std::string wanted = title ? title : "";
  if (prefix) wanted.pop_back();
  // Zero seconds still gives one look, since the first round runs at waited 0.
  for (double waited = 0; waited <= seconds; waited += 0.1) {
    Found found = {wanted.c_str(), prefix, boxes_only, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&found));
    if (found.hwnd) return found.hwnd;
    Sleep(100);
  }
  return nullptr;
}

// For commands that make no sense without their window: reports the missing one and ends the
// driver with status 1, so callers need no null check.
HWND Need(const char* title, double seconds = 10) {
  HWND window = FindTop(title, false, seconds);
  if (!window) {
    std::printf("no window \"%s\"\n", title);
    std::exit(1);
  }
  return window;
}

// The id is parsed with base 0, so "1152" and "0x480" name the same control. A missing control
// ends the driver, as in Need.
HWND Child(HWND parent, const char* id_text) {
  HWND child = GetDlgItem(parent, static_cast<int>(std::strtol(id_text, nullptr, 0)));
  if (!child) {
    std::printf("no control %s\n", id_text);
    std::exit(1);
  }
  return child;
}

// Keeps a text on one output line. The backslash is doubled so that a literal "\r" in the text
// stays distinct from a carriage return.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

// Prints one tab-separated line: id, class, left, top, width, height, visible, enabled, tab stop,
// text. The text comes last because Escaped lets tabs through.
BOOL CALLBACK ListChild(HWND child, LPARAM parent_value) {
  HWND parent = reinterpret_cast<HWND>(parent_value);
  // EnumChildWindows also visits children of children; those are left out here.
  if (GetParent(child) != parent) return TRUE;
  RECT rect;
  GetWindowRect(child, &rect);
  // From screen to the parent's client coordinates; the rectangle is handed over as its two corner
  // points.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  LONG style = GetWindowLongA(child, GWL_STYLE);
  std::printf("%d\t%s\t%ld\t%ld\t%ld\t%ld\t%d\t%d\t%d\t%s\n", GetDlgCtrlID(child), ClassOf(child).c_str(), rect.left,
              rect.top, rect.right - rect.left, rect.bottom - rect.top, IsWindowVisible(child) ? 1 : 0,
              IsWindowEnabled(child) ? 1 : 0, (style & WS_TABSTOP) ? 1 : 0, Escaped(Text(child)).c_str());
  return TRUE;
}

BOOL CALLBACK FindClass(HWND child, LPARAM data) {
  std::pair<const char*, HWND>* wanted = reinterpret_cast<std::pair<const char*, HWND>*>(data);
  if (ClassOf(child) == wanted->first) {
    wanted->second = child;
    return FALSE;
  }
  return TRUE;
}

// The first window of that class at any depth below the parent, or null; FindClass stops the
// enumeration at the match.
HWND Descendant(HWND parent, const char* window_class) {
  std::pair<const char*, HWND> wanted(window_class, nullptr);
  EnumChildWindows(parent, FindClass, reinterpret_cast<LPARAM>(&wanted));
  return wanted.second;
}

int OpenFile(const char* path) {
  HWND dialog = Need("Open gta Skrivo log file");
  for (int attempt = 0; attempt < 50; ++attempt) {
    HWND combo = GetDlgItem(dialog, 0x47c);
    HWND edit = combo ? Descendant(combo, "Edit") : nullptr;
    if (!edit) edit = GetDlgItem(dialog, 0x480);
    if (edit && Descendant(dialog, "SysListView32")) {
      SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(path).c_str()));
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      return 0;
    }
    Sleep(100);
  }
  std::printf("open dialog not ready\n");
  return 1;
}

// A visible standard dialog that holds a tree view is taken for the folder browser.
BOOL CALLBACK MatchBrowser(HWND window, LPARAM data) {
  if (IsWindowVisible(window) && ClassOf(window) == "#32770" && Descendant(window, "SysTreeView32")) {
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
  }
  return TRUE;
}

HWND FolderBrowser(double seconds) {
  for (double waited = 0; waited <= seconds; waited += 0.1) {
    HWND found = nullptr;
    EnumWindows(MatchBrowser, reinterpret_cast<LPARAM>(&found));
    if (found) return found;
    Sleep(100);
  }
  return nullptr;
}

int Browse(const char* path) {
  HWND dialog = FolderBrowser(10);
  if (!dialog) {
    std::printf("no folder browser\n");
    return 1;
  }
  HWND tree = Descendant(dialog, "SysTreeView32");
  DWORD process_id = 0;
  GetWindowThreadProcessId(dialog, &process_id);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process_id);
  void* remote = process ? VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE) : nullptr;
  const std::wstring wide = Wide(path);
  if (!remote || !WriteProcessMemory(process, remote, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t), nullptr)) {
    std::printf("cannot reach the browser's process\n");
    return 1;
  }
  // The first selection in a fresh prefix is often ignored while the tree fills.
  for (int attempt = 0; attempt < 100; ++attempt) {
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote));
    Sleep(150);
    if (SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) {
      Sleep(100);
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
      return 0;
    }
  }
  std::printf("selection not taken\n");
  return 1;
}

// A text's size in the control's font, measured here apart from the program.
SIZE Measure(HWND control, int wrap_width) {
  std::string text = Text(control);
  HDC dc = GetDC(control);
  // A font handle belongs to the program's process: make the program's font here, at the
  // system's DPI as the program does, which the system maps the same way.
  static HFONT font = [&] {
    const LOGFONTW face = lfx::win32::WindowFont(MulDiv(11, GetDeviceCaps(dc, LOGPIXELSY), 96));
    return CreateFontIndirectW(&face);
  }();
  HGDIOBJ old = SelectObject(dc, font);
  RECT rect = {0, 0, wrap_width, 0};
  DrawTextW(dc, Wide(text).c_str(), -1, &rect, DT_CALCRECT | DT_EXPANDTABS | (wrap_width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
  return size;
}

// Prints each label, check box and button of the window whose text does not fit its box.
BOOL CALLBACK ReportClipped(HWND child, LPARAM count) {
  std::string name = ClassOf(child);
  LONG style = GetWindowLongA(child, GWL_STYLE);
  std::string text = Text(child);
  // Nothing to clip without a text.
  if (text.empty()) return TRUE;
  RECT client;
  GetClientRect(child, &client);
  int width = client.right, height = client.bottom;
  SIZE need = {0, 0};
  bool fits = true;
  if (name == "Static") {
    LONG type = style & SS_TYPEMASK;
    // An owner-drawn label is painted by the program, so its text says nothing about the space it
    // needs.
    if (type == SS_OWNERDRAW) return TRUE;
    bool wraps = type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE;
    need = Measure(child, wraps ? width : 0);
    fits = need.cx <= width && need.cy <= height;
  } else if (name == "Button") {
    LONG type = style & BS_TYPEMASK;
    // The room taken by the check mark and its gap, which the text of a check box cannot use.
    int box = GetSystemMetrics(SM_CXMENUCHECK) + 3;
    if (type == BS_GROUPBOX) {
      need = Measure(child, 0);
      // The caption sits in the frame's top edge, so only its width is compared.
      fits = need.cx + 12 <= width;
    } else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) {
      need = Measure(child, (style & BS_MULTILINE) ? width - box : 0);
      fits = need.cx + box <= width && need.cy <= height;
    } else {
      // A button with an icon needs 20 pixels more: a text 60 wide then needs 60 + 20 + 6 = 86.
      int glyph = SendMessageA(child, BM_GETIMAGE, IMAGE_ICON, 0) ? 20 : 0;
      need = Measure(child, 0);
      fits = need.cx + glyph + 6 <= width && need.cy + 4 <= height;
    }
  } else {
    return TRUE;
  }
  if (!fits) {
    std::printf("%d\t%s\tneeds %ldx%ld in %dx%d\t%s\n", GetDlgCtrlID(child), name.c_str(), need.cx, need.cy, width,
                height, Escaped(text).c_str());
    // The count belongs to the caller, which turns it into the exit status.
    ++*reinterpret_cast<int*>(count);
  }
  return TRUE;
}

// Posts the key rather than sending it, so that it passes through the program's message loop,
// where dialog keys such as Tab are handled.
void PressKey(HWND form, WPARAM key) {
  DWORD thread = GetWindowThreadProcessId(form, nullptr);
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  // GetFocus would only see the driver's own thread, so the focus is read from the form's thread;
  // without one the form gets the key.
  HWND target = GetGUIThreadInfo(thread, &info) && info.hwndFocus ? info.hwndFocus : form;
  PostMessageA(target, WM_KEYDOWN, key, 1);
  // The top two bits mark a key that was down and is now released; the low part is the repeat
  // count, 1.
  PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

int main() {
  // The arguments as Windows has them, in UTF-8 here.
  int argc = 0;
  LPWSTR* wide_argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(Utf8(wide_argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  const char* const* argv = pointers.data();
  if (argc < 2) {
    std::printf("usage: driver COMMAND ...\n");
    return 2;
  }
  // Positions and sizes as the program sees them, which is DPI-aware: an unaware reader
  // would get them scaled back to 96 DPI.
  SetProcessDPIAware();
  std::string command = argv[1];
  auto arg = [&](int i) -> const char* { return i < argc ? argv[i] : ""; };
  double seconds = 10;

  if (command == "wait") {
    HWND window = FindTop(arg(2), false, argc > 3 ? std::atof(arg(3)) : seconds);
    if (!window) return 1;
    std::printf("%s\n", Escaped(Text(window)).c_str());
    return 0;
  }
  if (command == "enabled") {  // whether the window takes input
    std::printf("%d\n", IsWindowEnabled(Need(arg(2))) ? 1 : 0);
    return 0;
  }
  if (command == "absent") {  // true once no such window is left
    double limit = argc > 3 ? std::atof(arg(3)) : seconds;
    for (double waited = 0; waited <= limit; waited += 0.1) {
      if (!FindTop(arg(2), false, 0)) return 0;
      Sleep(100);
    }
    return 1;
  }
  if (command == "box") {  // caption, text and owner of the message box on screen
    HWND box = FindTop(nullptr, true, argc > 2 ? std::atof(arg(2)) : seconds);
    if (!box) return 1;
    HWND owner = GetWindow(box, GW_OWNER);
    std::printf("%s\n%s\n%s\n", Escaped(Text(box)).c_str(), Escaped(Text(GetDlgItem(box, 0xFFFF))).c_str(),
                owner ? Escaped(Text(owner)).c_str() : "");
    return 0;
  }
  if (command == "no-box") {
    return FindTop(nullptr, true, argc > 2 ? std::atof(arg(2)) : 1) ? 1 : 0;
  }
  if (command == "box-ok") {
    HWND box = FindTop(nullptr, true, seconds);
    if (!box) return 1;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return 0;
  }
  if (command == "box-button") {  // presses the box's button of that id (6 Yes, 7 No)
    HWND box = FindTop(nullptr, true, seconds);
    const int id = static_cast<int>(std::strtol(arg(2), nullptr, 0));
    if (!box || !GetDlgItem(box, id)) return 1;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
    return 0;
  }
  if (command == "vscroll") {  // 1 when the control shows its vertical scroll bar
    std::printf("%d\n", (GetWindowLongA(Child(Need(arg(2)), arg(3)), GWL_STYLE) & WS_VSCROLL) ? 1 : 0);
    return 0;
  }
  if (command == "caret-shows-end") {  // 1 when a single-line edit shows the end of its text
    HWND control = Child(Need(arg(2)), arg(3));
    RECT client;
    GetClientRect(control, &client);
    const int length = static_cast<int>(Text(control).size());
    // The last character's position lies inside the field once the view shows the end.
    LRESULT last = SendMessageA(control, EM_POSFROMCHAR, length > 0 ? length - 1 : 0, 0);
    const int x = static_cast<short>(LOWORD(last));
    std::printf("%d\n", x >= 0 && x < client.right ? 1 : 0);
    return 0;
  }
  if (command == "controls") {
    HWND window = Need(arg(2));
    EnumChildWindows(window, ListChild, reinterpret_cast<LPARAM>(window));
    RECT client;
    GetClientRect(window, &client);
    std::printf("client\t%ld\t%ld\n", client.right, client.bottom);
    return 0;
  }
  if (command == "text") {
    std::printf("%s\n", Escaped(Text(Child(Need(arg(2)), arg(3)))).c_str());
    return 0;
  }
  if (command == "click") {
    PostMessageA(Child(Need(arg(2)), arg(3)), BM_CLICK, 0, 0);
    return 0;
  }
  if (command == "settext") {
    DWORD_PTR ignored;
    SendMessageTimeoutW(Child(Need(arg(2)), arg(3)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(arg(4)).c_str()),
                        SMTO_ABORTIFHUNG, 2000, &ignored);
    return 0;
  }
  if (command == "key") {  // to the control with the focus in that window
    PressKey(Need(arg(2)), static_cast<WPARAM>(std::strtol(arg(3), nullptr, 0)));
    return 0;
  }
  if (command == "close") {
    PostMessageA(Need(arg(2)), WM_CLOSE, 0, 0);
    return 0;
  }
  if (command == "syscommand") {
    PostMessageA(Need(arg(2)), WM_SYSCOMMAND, static_cast<WPARAM>(std::strtol(arg(3), nullptr, 0)), 0);
    return 0;
  }
  if (command == "open-file") return OpenFile(arg(2));
  if (command == "browse") return Browse(arg(2));
  if (command == "browse-cancel") {
    HWND dialog = FolderBrowser(seconds);
    if (!dialog) return 1;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return 0;
  }
  if (command == "default-button") {  // the id of the button drawn as the default one
    HWND window = Need(arg(2));
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (ClassOf(child) == "Button" && (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        std::printf("%d\n", GetDlgCtrlID(child));
      }
    }
    return 0;
  }
  if (command == "message-font") {  // the height of the system's message font in pixels
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 1;
    std::printf("%ld\n", metrics.lfMessageFont.lfHeight);
    return 0;
  }
  if (command == "acp") {  // the system's code page
    std::printf("%u\n", GetACP());
    return 0;
  }
  if (command == "focus") {  // the id of the control with the keyboard focus in that window
    HWND window = Need(arg(2));
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return 1;
    std::printf("%d\n", info.hwndFocus && IsChild(window, info.hwndFocus) ? GetDlgCtrlID(info.hwndFocus) : 0);
    return 0;
  }
  if (command == "clipped") {  // the texts that do not fit; exit 1 when there is one
    HWND window = Need(arg(2));
    int count = 0;
    EnumChildWindows(window, ReportClipped, reinterpret_cast<LPARAM>(&count));
    return count == 0 ? 0 : 1;
  }
  if (command == "hold-lock") {  // holds a run's lock on the file, as the program takes it
    HANDLE file = CreateFileA(arg(2), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    OVERLAPPED whole = {};
    if (file == INVALID_HANDLE_VALUE || !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::atof(arg(3)) * 1000));
    CloseHandle(file);
    return 0;
  }
  std::printf("unknown command %s\n", command.c_str());
  return 2;
}
