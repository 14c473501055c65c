/*
 * Shows the screensaver settings in a modal window and saves them if OK was chosen.
 * run_screensaver_dialog keeps a Dialog on its stack and hands its address to the window, so
 * procedure and the message loop share that one state. The controls are filled from the loaded
 * settings while the window is created, and read back when OK arrives. procedure only marks the
 * dialog done; the loop then ends, and the window is destroyed before saving.
 */
#include "host/win32/screensaver_dialog.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/command_line/decimal_number.hpp"
#include "host/win32/screensaver_settings_store.hpp"
#include "windows/process/wide_text.hpp"

namespace velumo {

namespace {

constexpr wchar_t CLASS_NAME[] = L"velumo-settings";
constexpr wchar_t TITLE[] = L"velumo screensaver settings";
// Numbered from 101, clear of IDOK and IDCANCEL, which arrive through the same WM_COMMAND.
enum Control : int { PRESET = 101, MESSAGE, SPEED };

// The dialog's state while it is shown: its controls, and how it ended.
struct Dialog {
  HWND preset = nullptr;
  HWND message = nullptr;
  HWND speed = nullptr;
  HWND focused = nullptr;  // the control last given the keys, which they go back to
  ScreensaverSettings settings;
  bool done = false;
  bool accepted = false;
};

// GetWindowTextW counts the terminating null in the size it is given, hence the extra character;
// the second resize drops it again.
std::wstring text_of(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// For a child window the menu argument carries the control's id, which WM_COMMAND later reports.
HWND add(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int x, int y,
         int width, int height, int id) {
  HWND control = CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               TRUE);
  return control;
}

void build(HWND window, Dialog& dialog) {
  add(window, L"STATIC", L"Preset:", 0, 12, 14, 80, 20, 0);
  // A combo box's height includes its dropped list, so 300 is room for the entries, not the closed
  // box.
  dialog.preset = add(window, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 100, 10,
                      220, 300, PRESET);
  SendMessageW(dialog.preset, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"No preset"));
  for (int preset = 0; preset <= 9; ++preset) {
    const std::wstring label = L"@" + std::to_wstring(preset);
    SendMessageW(dialog.preset, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
  }
  // "No preset" is entry 0, so the index is the preset plus one: -1 selects entry 0, and 3 selects
  // entry 4, "@3".
  SendMessageW(dialog.preset, CB_SETCURSEL, static_cast<WPARAM>(dialog.settings.preset + 1), 0);
  add(window, L"STATIC", L"Message:", 0, 12, 46, 80, 20, 0);
  dialog.message = add(window, L"EDIT", wide_of(dialog.settings.message).c_str(),
                       WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 100, 42, 220, 22, MESSAGE);
  SendMessageW(dialog.message, EM_LIMITTEXT, 125, 0);
  char speed[32];
  std::snprintf(speed, sizeof speed, "%g", dialog.settings.speed);
  add(window, L"STATIC", L"Speed (0.25 to 8):", 0, 12, 78, 88, 20, 0);
  dialog.speed = add(window, L"EDIT", wide_of(speed).c_str(),
                     WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 100, 74, 80, 22, SPEED);
  add(window, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 150, 110, 80, 26, IDOK);
  add(window, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 240, 110, 80, 26, IDCANCEL);
  SetFocus(dialog.preset);
}

// The choice in the controls; a speed that is no number keeps what it was.
void take_choice(Dialog& dialog) {
  // Undoes the shift made when the list was built: entry 0 gives -1, entry 4 gives 3.
  dialog.settings.preset = static_cast<int>(SendMessageW(dialog.preset, CB_GETCURSEL, 0, 0)) - 1;
  dialog.settings.message = utf8_or_nothing(text_of(dialog.message));
  if (const auto speed = decimal_value(utf8_or_nothing(text_of(dialog.speed)))) {
    // A number outside the range is moved to the nearer limit, not refused.
    dialog.settings.speed = std::clamp(*speed, SPEED_LOW, SPEED_HIGH);
  }
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  // WM_NCCREATE comes before WM_CREATE, so build already finds the pointer. Messages that come
  // earlier see null and get the default handling.
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(
        window, GWLP_USERDATA,
        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams));
  }
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (dialog) {
    switch (message) {
      case WM_CREATE:
        build(window, *dialog);
        return 0;
      case WM_COMMAND:
        if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
          dialog->accepted = LOWORD(w) == IDOK;
          // The choice must be read here, while the controls still exist.
          if (dialog->accepted) take_choice(*dialog);
          dialog->done = true;
          return 0;
        }
        break;
      case WM_CLOSE:
        // accepted stays false, so closing counts as Cancel. Not passing the message on leaves
        // destroying the window to run_screensaver_dialog.
        dialog->done = true;
        return 0;
      case WM_SETFOCUS:
        // The window given the keys again (by a click on its title, a switch back to it) gives
        // them to the control that had them, as every dialog does.
        SetFocus(dialog->focused ? dialog->focused : dialog->preset);
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

Fallible<void> run_screensaver_dialog(std::uintptr_t owner_handle) {
  HWND owner = reinterpret_cast<HWND>(owner_handle);
  // A handle that names no window is dropped, and the dialog opens without an owner.
  if (owner && !IsWindow(owner)) owner = nullptr;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = CLASS_NAME;
  RegisterClassExW(&window_class);
  Dialog dialog;
  dialog.settings = load_screensaver_settings();
  // This is the inside size: the controls reach 320 across (240 + 80) and 136 down (110 + 26).
  // AdjustWindowRectEx adds the border and title around it.
  RECT frame{0, 0, 336, 148};
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, CLASS_NAME, TITLE, style, CW_USEDEFAULT,
                                CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                owner, nullptr, GetModuleHandleW(nullptr), &dialog);
  if (!window) return Failure{"cannot open the settings dialog"};
  if (owner) EnableWindow(owner, FALSE);
  MSG message;
  // GetMessageW gives 0 for a quit message and -1 for an error; both end the loop with nothing
  // accepted.
  while (!dialog.done && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window, &message)) {  // Tab, Enter and Esc as in any dialog
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Noted after each message, for WM_SETFOCUS to restore. While another window has the keys the
    // last control stays remembered.
    HWND focus = GetFocus();
    if (focus && GetParent(focus) == window) dialog.focused = focus;
  }
  // The owner is enabled before the dialog goes, since Windows would otherwise pass activation to
  // some other window.
  if (owner) EnableWindow(owner, TRUE);
  DestroyWindow(window);
  if (dialog.accepted) return save_screensaver_settings(dialog.settings);
  return {};
}

}  // namespace velumo
