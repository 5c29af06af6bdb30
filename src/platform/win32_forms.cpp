/*
 * Creates the program's forms and their controls, brings window messages to the Form object and
 * runs the message loop. The object's address lies in the window's user data, where WindowProc
 * finds it and offers the message to Handle before the default handling. PumpMessage passes a
 * message to the hook first, then to the dialog keys, then to the window. ShowModal runs the same
 * pump in a nested loop until the form sets its result.
 */
#include "platform/win32_forms.h"

namespace lfx {
namespace win32 {
namespace {

const char kFormClass[] = "TLingofixForm";

struct Hook {
  MessageHook function = nullptr;
  void* data = nullptr;
};

// The process has one message loop; its hook and the class are set once at start.
Hook& TheHook() {
  static Hook hook;
  return hook;
}

bool RegisterFormClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof window_class;
  // No object is attached while the window is being created, so the class starts with the default
  // procedure and CreateForm puts in Form::WindowProc afterwards. Handle therefore never sees
  // WM_CREATE.
  window_class.lpfnWndProc = DefWindowProcA;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hIcon = LoadIconA(window_class.hInstance, MAKEINTRESOURCEA(1));
  window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  // Windows wants a system colour given as a class brush to be its index plus one.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kFormClass;
  registered = RegisterClassExA(&window_class) != 0;
  return registered;
}

}  // namespace

HFONT DesignFont() {
  // A negative height measures the characters without their internal leading: 8 points at 96 DPI
  // are 8 * 96 / 72, about 11 pixels. The font is made at the first call and shared from then on.
  static HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
  return font;
}

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = GetWindowTextA(window, &text[0], length + 1);
  // The length asked for beforehand may be larger than the text, so the string is cut to what was
  // really copied, which also drops the terminating zero.
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

bool Form::CreateForm(const char* caption, DWORD style, DWORD ex_style, int client_width, int client_height,
                      HWND owner, bool centred) {
  if (!RegisterFormClass()) return false;
  RECT frame = {0, 0, client_width, client_height};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  // The adjusted frame begins at negative coordinates: with a border of 3 pixels, a client width
  // of 353 gives -3 to 356 and so a width of 359.
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  int left = CW_USEDEFAULT;
  int top = CW_USEDEFAULT;
  if (centred) {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  hwnd_ = CreateWindowExA(ex_style, kFormClass, caption, style, left, top, width, height, owner, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
  if (!hwnd_) return false;
  // The object goes in before the procedure is exchanged, so that WindowProc finds it from its
  // first message on.
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Form::WindowProc));
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(DesignFont()), FALSE);
  return true;
}

HWND Form::Control(const char* window_class, const char* text, DWORD style, int left, int top, int width,
                   int height, int id, DWORD ex_style) {
  // For a child window the menu argument is its id, which comes back in the low word of
  // WM_COMMAND's wparam.
  HWND control = CreateWindowExA(ex_style, window_class, text, WS_CHILD | style, left, top, width, height, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(DesignFont()), FALSE);
  return control;
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Form* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  if (form && form->Handle(message, wparam, lparam, result)) return result;
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

void SetMessageHook(MessageHook hook, void* data) {
  TheHook().function = hook;
  TheHook().data = data;
}

bool PumpMessage(int& quit_code) {
  MSG message;
  BOOL got = GetMessageA(&message, nullptr, 0, 0);
  if (got == 0 || got == -1) {
    quit_code = static_cast<int>(message.wParam);
    return false;
  }
  const Hook& hook = TheHook();
  // A hook that returns true has used up the message; the loop itself goes on.
  if (hook.function && hook.function(message, hook.data)) return true;
  // Key messages are addressed to the focused control, but IsDialogMessage needs the form around
  // it.
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  char class_name[32] = "";
  if (root) GetClassNameA(root, class_name, sizeof class_name);
  // Tab, Enter and Escape move between and press the controls of our own forms.
  if (root && lstrcmpA(class_name, kFormClass) == 0 && IsDialogMessageA(root, &message)) return true;
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return true;
}

int ShowModal(Form& form, HWND owner, int& modal_result) {
  // The variable may still hold the last showing's result, which would end the loop at once.
  modal_result = 0;
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(form.hwnd(), SW_SHOW);
  SetForegroundWindow(form.hwnd());
  int quit_code = 0;
  bool quit = false;
  while (modal_result == 0) {
    if (!PumpMessage(quit_code)) {
      // This nested loop has taken the WM_QUIT meant for the outer one. The form closes as if
      // cancelled, and the message is posted again below so that the outer loop ends too.
      quit = true;
      modal_result = 2;
    }
  }
  // The owner must be enabled before the form is hidden, or Windows could activate another
  // program's window instead.
  if (owner) EnableWindow(owner, TRUE);
  ShowWindow(form.hwnd(), SW_HIDE);
  if (owner) SetActiveWindow(owner);
  if (quit) PostQuitMessage(quit_code);
  return modal_result;
}

}  // namespace win32
}  // namespace lfx
