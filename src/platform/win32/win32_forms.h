// A thin form layer over Win32 in place of the VCL: forms and controls at designed pixel
// positions in Tahoma 8, scaled from 96 DPI to the system's, modal showing with modal
// results, and one message pump that runs the application's message hook before anything is
// dispatched.
#pragma once
#include <windows.h>

#include <string>

namespace lfx {
namespace win32 {

class Form {
 public:
  virtual ~Form() = default;
  HWND hwnd() const { return hwnd_; }
  // The form's own handling; return false to leave a message to the default handling.
  virtual bool Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) = 0;

 protected:
  // Creates the window with the given client size (at 96 DPI, like every designed figure
  // here); centred on the desktop or at the system's default position.
  bool CreateForm(const char* caption, DWORD style, DWORD ex_style, int client_width, int client_height, HWND owner,
                  bool centred);
  HWND Control(const char* window_class, const char* text, DWORD style, int left, int top, int width, int height,
               int id, DWORD ex_style = 0);
  // Keeps the designed geometry where every text fits at the font the system gives, and
  // makes room where one does not: a label or check box grows to its wrapped text and what
  // stands below moves down, a button grows to its caption and what stands beside it moves
  // along; the window grows with them.
  void FitTexts();

  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  HWND focus_ = nullptr;  // the control that had the focus when the window was left
};

// Returns true when the hook took the message; it is then neither translated nor dispatched.
using MessageHook = bool (*)(const MSG& message, void* data);
void SetMessageHook(MessageHook hook, void* data);

// Takes one message from the queue and handles it; false once the quit message arrives.
bool PumpMessage(int& quit_code);

// Shows `form` modally over `owner` until `modal_result` becomes non-zero, then hides it.
int ShowModal(Form& form, HWND owner, int& modal_result);

std::string WindowText(HWND window);
// The width and height the control's text needs at its font; wrapped at `wrap_width` when it
// is above 0, on one line otherwise.
SIZE TextExtent(HWND control, int wrap_width);
// The system's DPI as the program started. The program declares itself DPI-aware, so it
// draws at this DPI itself instead of being shown at 96 DPI.
int ScreenDpi();
// A designed length at 96 DPI in pixels at the system's DPI; the same figure at 96 DPI.
int Scaled(int designed);
// The designed font: Tahoma, 11 pixels high at 96 DPI, ANSI character set.
HFONT DesignFont();

}  // namespace win32
}  // namespace lfx
