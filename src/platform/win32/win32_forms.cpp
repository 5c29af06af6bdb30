/*
 * Creates top-level windows tied to Form objects, places and enlarges their controls, and runs the
 * message loop. CreateForm has to succeed before Control or FitTexts, which work on its window. A
 * posted message passes through PumpMessage to the hook, then to the dialog keys, and at last to
 * WindowProc, which offers it to the form's Handle before the default handling. ShowModal runs the
 * same pump in a nested loop. The DPI and the font are settled at first use and shared by all
 * forms.
 */
#include "platform/win32/win32_forms.h"

#include <utility>
#include <vector>

namespace lfx {
namespace win32 {
namespace {

// PumpMessage compares this name too, to tell our forms from other windows such as system dialogs.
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

// A class name can be registered only once per process, so success is remembered. A failure is
// not, and the next form tries again.
bool RegisterFormClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = DefWindowProcA;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hIcon = LoadIconA(window_class.hInstance, MAKEINTRESOURCEA(1));
  window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  // A system colour stands in for a brush as its index plus one, because index 0 would look like
  // no brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kFormClass;
  registered = RegisterClassExA(&window_class) != 0;
  return registered;
}

}  // namespace

int ScreenDpi() {
  // Runs once, at the first call; later calls get the same figure, so all lengths agree with each
  // other. A useless answer falls back to 96, which leaves designed figures as they are.
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int pixels = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixels > 0 ? pixels : 96;
  }();
  return dpi;
}

// MulDiv rounds to the nearest pixel: at 120 DPI, 11 is 13.75 and becomes 14.
int Scaled(int designed) { return MulDiv(designed, ScreenDpi(), 96); }

HFONT DesignFont() {
  // A negative height means the height of the characters; a positive one would include the leading
  // above them. All controls share this one font, so no form may delete it.
  static HFONT font = CreateFontA(-Scaled(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
  return font;
}

std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int got = GetWindowTextA(window, &text[0], length + 1);
  // The length asked for first can be larger than the text really is, so the string is cut to what
  // was copied, without the closing zero.
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

SIZE TextExtent(HWND control, int wrap_width) {
  SIZE size = {0, 0};
  const std::string text = WindowText(control);
  if (text.empty()) return size;
  HDC dc = GetDC(control);
  // A fresh device context has the system's font, so the control's own must be selected or the
  // measure would be wrong.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  RECT rect = {0, 0, wrap_width > 0 ? wrap_width : 0, 0};
  // DT_CALCRECT only stretches the rectangle to the text and draws nothing.
  UINT format = DT_CALCRECT | DT_EXPANDTABS | (wrap_width > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  DrawTextA(dc, text.c_str(), -1, &rect, format);
  // The shared font must not stay selected in a context that is given back.
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  size.cx = rect.right - rect.left;
  size.cy = rect.bottom - rect.top;
  return size;
}

namespace {

// Says which way a control may grow: wrapped texts down, plain labels and buttons to the right,
// plain check boxes both ways. A group grows only with its contents, and kOther is just moved.
enum class Kind { kOther, kLabel, kWrappedLabel, kCheck, kWrappedCheck, kButton, kGroup };

struct Placed {
  HWND control;
  RECT rect;  // in the form's client coordinates
  Kind kind;
};

BOOL CALLBACK CollectChild(HWND control, LPARAM data) {
  auto* placed = reinterpret_cast<std::vector<Placed>*>(data);
  HWND parent = GetParent(control);
  RECT rect;
  GetWindowRect(control, &rect);
  // The rectangle arrives in screen coordinates; two points, its corners, are converted together.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  char name[16] = "";
  GetClassNameA(control, name, sizeof name);
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  Kind kind = Kind::kOther;
  // Compared without case, because a control made as "STATIC" reports its class as "Static".
  if (lstrcmpiA(name, "Static") == 0) {
    // The type is a number in the low bits and not a set of flags. SS_LEFT is 0, so it can be
    // found only by masking and comparing.
    const LONG type = style & SS_TYPEMASK;
    if (type == SS_LEFTNOWORDWRAP) kind = Kind::kLabel;
    else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) kind = Kind::kWrappedLabel;
  } else if (lstrcmpiA(name, "Button") == 0) {
    const LONG type = style & BS_TYPEMASK;
    if (type == BS_GROUPBOX) kind = Kind::kGroup;
    else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX) kind = style & BS_MULTILINE ? Kind::kWrappedCheck : Kind::kCheck;
    else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) kind = Kind::kButton;
  }
  placed->push_back(Placed{control, rect, kind});
  return TRUE;
}

// Edges that only touch do not count: 0 to 10 and 10 to 20 do not overlap.
bool Overlap(LONG a0, LONG a1, LONG b0, LONG b1) { return a0 < b1 && b0 < a1; }

}  // namespace

// Works on a list of rectangles first and moves the real windows only at the end. Controls only
// grow, so a text shorter than designed leaves its place unchanged. All controls must exist by
// now, since those made later would not be moved along.
void Form::FitTexts() {
  std::vector<Placed> placed;
  EnumChildWindows(hwnd_, CollectChild, reinterpret_cast<LPARAM>(&placed));
  RECT client;
  GetClientRect(hwnd_, &client);
  const int check_box = GetSystemMetrics(SM_CXMENUCHECK) + Scaled(4);
  const int margin = Scaled(8);
  bool changed = false;
  // From the top down, so that what moved is measured where it stands.
  std::vector<size_t> order;
  for (size_t i = 0; i < placed.size(); ++i) order.push_back(i);
  for (size_t a = 0; a < order.size(); ++a) {
    for (size_t b = a + 1; b < order.size(); ++b) {
      // Sorts indexes and leaves `placed` alone, so references into it stay good.
      if (placed[order[b]].rect.top < placed[order[a]].rect.top) std::swap(order[a], order[b]);
    }
  }
  for (size_t i : order) {
    Placed& item = placed[i];
    RECT& r = item.rect;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    int grow_down = 0, grow_right = 0;
    if (item.kind == Kind::kWrappedLabel) {
      grow_down = TextExtent(item.control, width).cy - height;
    } else if (item.kind == Kind::kWrappedCheck) {
      grow_down = TextExtent(item.control, width - check_box).cy - height;
    } else if (item.kind == Kind::kLabel) {
      grow_right = TextExtent(item.control, 0).cx - width;
    } else if (item.kind == Kind::kCheck) {
      grow_right = TextExtent(item.control, 0).cx + check_box - width;
      grow_down = TextExtent(item.control, 0).cy - height;
    } else if (item.kind == Kind::kButton) {
      const bool glyph = SendMessageA(item.control, BM_GETIMAGE, IMAGE_ICON, 0) != 0;
      grow_right = TextExtent(item.control, 0).cx + Scaled(glyph ? 26 : 6) - width;
    }
    // A label 49 high whose text needs 62 grows by 13: what starts at or below its bottom moves
    // down 13, and the group around it and the window get 13 taller.
    if (grow_down > 0) {
      for (Placed& other : placed) {
        if (&other == &item) continue;
        if (other.rect.top >= r.bottom) {
          OffsetRect(&other.rect, 0, grow_down);
        } else if (other.kind == Kind::kGroup && other.rect.top < r.top && other.rect.bottom >= r.bottom) {
          other.rect.bottom += grow_down;  // the box that holds it
        }
      }
      // Changed only after the loop, which compares the others with the old bottom edge.
      r.bottom += grow_down;
      client.bottom += grow_down;
      changed = true;
    }
    if (grow_right > 0) {
      for (Placed& other : placed) {
        if (&other == &item) continue;
        // Only what stands in the same rows moves along. Groups are left out here because they are
        // widened in the pass below.
        if (other.rect.left >= r.right && Overlap(other.rect.top, other.rect.bottom, r.top, r.bottom) &&
            other.kind != Kind::kGroup) {
          OffsetRect(&other.rect, grow_right, 0);
        }
      }
      r.right += grow_right;
      changed = true;
    }
  }
  if (!changed) return;
  // Every box, and the window, reaches as far right as what it holds.
  LONG right = client.right;
  for (Placed& item : placed) {
    if (item.kind == Kind::kGroup) continue;
    for (Placed& group : placed) {
      // With a margin of 8, an item ending at 270 widens a group that ends at 275 to 278.
      if (group.kind == Kind::kGroup && Overlap(group.rect.top, group.rect.bottom, item.rect.top, item.rect.bottom) &&
          group.rect.left <= item.rect.left && group.rect.right < item.rect.right + margin) {
        group.rect.right = item.rect.right + margin;
      }
    }
  }
  for (Placed& item : placed) {
    if (item.rect.right + margin > right) right = item.rect.right + margin;
    if (item.rect.bottom + margin > client.bottom && item.kind == Kind::kGroup) client.bottom = item.rect.bottom + margin;
    MoveWindow(item.control, item.rect.left, item.rect.top, item.rect.right - item.rect.left,
               item.rect.bottom - item.rect.top, FALSE);
  }
  client.right = right;
  RECT frame = client;
  // Adds the caption and borders to the client size, as CreateForm did, because SetWindowPos takes
  // the outer size.
  AdjustWindowRectEx(&frame, GetWindowLongA(hwnd_, GWL_STYLE), FALSE, GetWindowLongA(hwnd_, GWL_EXSTYLE));
  RECT now;
  GetWindowRect(hwnd_, &now);
  SetWindowPos(hwnd_, nullptr, now.left, now.top, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Form::CreateForm(const char* caption, DWORD style, DWORD ex_style, int client_width, int client_height,
                      HWND owner, bool centred) {
  if (!RegisterFormClass()) return false;
  RECT frame = {0, 0, Scaled(client_width), Scaled(client_height)};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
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
  // The pointer is stored before the procedure is swapped, so WindowProc finds its form from the
  // first message on. Messages sent during creation went to the default procedure, so Handle does
  // not see WM_CREATE. The form must stay at this address while the window lives.
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Form::WindowProc));
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(DesignFont()), FALSE);
  return true;
}

HWND Form::Control(const char* window_class, const char* text, DWORD style, int left, int top, int width,
                   int height, int id, DWORD ex_style) {
  // Edges rather than sizes are scaled, so that neighbours that touch by design still touch.
  const int x = Scaled(left), y = Scaled(top);
  // At 120 DPI a control from 5 to 10 runs from 6 to 13 and meets a neighbour at 10, which also
  // starts at 13. Scaling its width of 5 alone would give 6 and leave a gap of one pixel. For a
  // child window the menu argument carries the id that comes back with WM_COMMAND.
  HWND control = CreateWindowExA(ex_style, window_class, text, WS_CHILD | style, x, y, Scaled(left + width) - x,
                                 Scaled(top + height) - y, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(DesignFont()), FALSE);
  return control;
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Form* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  LRESULT result = 0;
  // As a form does: the control that had the focus gets it back when the window is active
  // again, after a dialog or a message box.
  if (form && message == WM_ACTIVATE) {
    if (LOWORD(wparam) == WA_INACTIVE) {
      HWND focus = GetFocus();
      if (focus && IsChild(hwnd, focus)) form->focus_ = focus;
    } else if (form->focus_ && IsWindow(form->focus_) && IsWindowVisible(form->focus_) &&
               IsWindowEnabled(form->focus_)) {
      SetFocus(form->focus_);
      // The default handling would set the focus to the window itself and undo the line above.
      return 0;
    }
  }
  if (form && form->Handle(message, wparam, lparam, result)) return result;
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

// There is one hook, so a second call replaces the first. `data` is kept as a bare pointer and
// must stay good as long as the hook is set.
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
  // Only messages from the queue come by here; those sent directly go straight to the window
  // procedure.
  if (hook.function && hook.function(message, hook.data)) return true;
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  char class_name[32] = "";
  if (root) GetClassNameA(root, class_name, sizeof class_name);
  // Tab, Enter and Escape move between and press the controls of our own forms.
  if (root && lstrcmpA(class_name, kFormClass) == 0 && IsDialogMessageA(root, &message)) return true;
  // IsDialogMessageA translates and dispatches what it takes, so only the messages it left get
  // here.
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return true;
}

// The form's handlers end the loop by setting the very variable passed as `modal_result`, which is
// why it is a reference and is cleared first.
int ShowModal(Form& form, HWND owner, int& modal_result) {
  modal_result = 0;
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(form.hwnd(), SW_SHOW);
  SetForegroundWindow(form.hwnd());
  int quit_code = 0;
  bool quit = false;
  while (modal_result == 0) {
    if (!PumpMessage(quit_code)) {
      quit = true;
      // Ends the loop with the result that cmdStandaloneClick takes as "do not build".
      modal_result = 2;
    }
  }
  // Enabled before the form is hidden; with its owner still disabled, Windows could activate
  // another program's window.
  if (owner) EnableWindow(owner, TRUE);
  ShowWindow(form.hwnd(), SW_HIDE);
  if (owner) SetActiveWindow(owner);
  // The nested loop has used up the quit message. It is posted again with its code so that the
  // outer loop ends as well.
  if (quit) PostQuitMessage(quit_code);
  return modal_result;
}

}  // namespace win32
}  // namespace lfx
