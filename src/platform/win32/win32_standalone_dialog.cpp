/*
 * Builds the options box for a standalone copy and keeps its controls in step with options_.
 * Create makes the window once and leaves it hidden; ShowModalOver then waits until Handle sets
 * modal_result_. A click on a check box goes into options_ and comes back to the controls through
 * ShowOptions, while the two edit fields are read only after the box has closed. Create must have
 * succeeded before the first showing.
 */
#include "platform/win32/win32_standalone_dialog.h"

#include "platform/win32/win32_resources.h"
#include "author/standalone_builder.h"

namespace lfx {
namespace win32 {
namespace {

// These ids arrive in the same WM_COMMAND as IDOK (1) and IDCANCEL (2), so they must stay clear of
// both.
enum : int { kQuiet = 101, kPath = 102, kAsk = 103, kFilename = 104, kBevel = 110 };

const char kPathText[] =
    "Since gta does not save the game path anywhere you have to specify the path yourself. The best method is to "
    "copy the LFX standalone to a subfolder of gta (could be done by your mod installer...) and specify \"..\\\" or "
    "\"..\\..\\\"as main folder for gta.";

void SetGlyph(HWND button, int icon_id) {
  HANDLE icon = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(icon_id), IMAGE_ICON, Scaled(16), Scaled(16), 0);
  if (icon) SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

}  // namespace

bool StandaloneDialog::Create(HWND owner) {
  if (!CreateForm("LFX Standalone Options", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, 353, 297, owner, true)) {
    return false;
  }
  const DWORD label = WS_VISIBLE | SS_LEFT;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  // Created in tab order: the dialog keys walk the controls in creation order.
  chk_quiet_ = Control("BUTTON", "Quiet", tab | BS_AUTOCHECKBOX, 8, 8, 73, 33, kQuiet);
  Control("STATIC",
          "Quiet means that the program will not display anything at all. It will just patch the text file(s).",
          label, 96, 8, 249, 33, -1);
  Control("STATIC", "", WS_VISIBLE | SS_OWNERDRAW, 8, 48, 337, 9, kBevel);
  Control("STATIC", kPathText, label, 8, 56, 337, 57, -1);
  // Cancel is created before the OK button although it stands to its right, so Tab goes from Quiet
  // to Cancel first.
  HWND cancel = Control("BUTTON", "Cancel", tab | BS_PUSHBUTTON, 184, 264, 161, 25, IDCANCEL);
  HWND ok = Control("BUTTON", "Create standalone", tab | BS_DEFPUSHBUTTON, 8, 264, 161, 25, IDOK);
  // The edits get their text from options_ only at creation; ShowOptions does not refill them, so
  // typed text is still there at the next showing.
  txt_path_ = Control("EDIT", options_.path.c_str(), tab | ES_AUTOHSCROLL, 8, 120, 337, 21, kPath, WS_EX_CLIENTEDGE);
  chk_ask_ = Control("BUTTON", "ask for path", tab | BS_AUTOCHECKBOX | BS_MULTILINE, 8, 144, 81, 41, kAsk);
  Control("STATIC",
          "You can make the LFX standalone to ask the user for his path to gta when the standalone is started. "
          "(Does not work when 'Quiet' is selected)",
          label, 96, 144, 249, 41, -1);
  Control("STATIC", "", WS_VISIBLE | SS_OWNERDRAW, 8, 192, 337, 9, kBevel);
  Control("STATIC", "Output filename:", WS_VISIBLE | SS_LEFTNOWORDWRAP, 8, 208, 193, 17, -1);
  txt_filename_ = Control("EDIT", options_.file_name.c_str(), tab | ES_AUTOHSCROLL, 8, 224, 337, 21, kFilename,
                          WS_EX_CLIENTEDGE);
  Control("STATIC", "", WS_VISIBLE | SS_OWNERDRAW, 8, 256, 337, 9, kBevel);
  SetGlyph(ok, IDI_LFX_OK_GLYPH);
  SetGlyph(cancel, IDI_LFX_CANCEL_GLYPH);
  FitTexts();
  return true;
}

int StandaloneDialog::ShowModalOver(HWND owner) {
  SetFocus(chk_quiet_);
  int result = ShowModal(*this, owner, modal_result_);
  // The values are read after closing, whatever their enabled state.
  options_.path = WindowText(txt_path_);
  // Both fields are copied after Cancel too, so a caller must look at the result before it acts on
  // options().
  options_.file_name = WindowText(txt_filename_);
  return result;
}

// Writes the checks and the enabled states together, because a click on one box may change what
// holds for the others. BM_SETCHECK sends no BN_CLICKED, so this does not call itself through
// Handle.
void StandaloneDialog::ShowOptions() {
  SendMessageA(chk_quiet_, BM_SETCHECK, options_.quiet ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageA(chk_ask_, BM_SETCHECK, options_.ask ? BST_CHECKED : BST_UNCHECKED, 0);
  EnableWindow(chk_ask_, options_.ask_enabled);
  EnableWindow(txt_path_, options_.path_enabled);
}

bool StandaloneDialog::Handle(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (message) {
    // The dialog keys ask here which button Enter presses while no push button has the focus.
    case DM_GETDEFID:
      result = MAKELRESULT(IDOK, DC_HASDEFID);
      return true;
    // Counts as Cancel. Returning true keeps the message from the default handling, which would
    // destroy a window that is needed again.
    case WM_CLOSE:
      modal_result_ = 2;
      return true;
    case WM_DRAWITEM: {
      // A bevel: an etched line along the top edge of its box, which keeps its designed size.
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // DrawEdge takes a writable rectangle and the item is const, hence the copy.
      RECT line = item->rcItem;
      DrawEdge(item->hDC, &line, EDGE_ETCHED, BF_TOP);
      result = TRUE;
      return true;
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id == IDOK || id == IDCANCEL) {
        // Only OK has its file name checked; Cancel must close the box even with an unusable name
        // in the field.
        const std::string refusal = id == IDOK ? OutputNameRefusal(WindowText(txt_filename_)) : std::string();
        if (refusal.empty()) {
          // IDOK and IDCANCEL are themselves the modal results 1 and 2, and any value but 0 ends
          // the wait.
          modal_result_ = id;
        } else {
          // Refused before closing, so the player corrects the name where it is typed.
          MessageBoxA(hwnd_, refusal.c_str(), kStandaloneCaption, MB_OK | MB_ICONERROR);
          SetFocus(txt_filename_);
        }
      } else if (id == kQuiet && HIWORD(wparam) == BN_CLICKED) {
        // An automatic check box has already switched when BN_CLICKED arrives, so this reads the
        // new state.
        options_.SetQuiet(SendMessageA(chk_quiet_, BM_GETCHECK, 0, 0) == BST_CHECKED);
        ShowOptions();
      } else if (id == kAsk && HIWORD(wparam) == BN_CLICKED) {
        options_.SetAsk(SendMessageA(chk_ask_, BM_GETCHECK, 0, 0) == BST_CHECKED);
        ShowOptions();
      } else {
        return false;
      }
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace win32
}  // namespace lfx
