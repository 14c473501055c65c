#include "host/win32/win32_frontend.hpp"

#include <windows.h>
// after windows.h, which they need
#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/frame/frame_composer.hpp"
#include "host/process/signals.hpp"
#include "host/process/warnings.hpp"
#include "host/win32/pictures_folder.hpp"
#include "host/win32/win32_bell.hpp"
#include "host/win32/win32_keys.hpp"
#include "host/win32/win32_pacer.hpp"
#include "host/win32/win32_view.hpp"
#include "host/window/screenshot_saving.hpp"
#include "host/window/window_layout.hpp"
#include "windows/process/wide_text.hpp"

namespace velumo {

namespace {

constexpr wchar_t CLASS_NAME[] = L"velumo";
constexpr wchar_t TITLE[] = L"velumo";
constexpr DWORD WINDOWED_STYLE = WS_OVERLAPPEDWINDOW;
// A screensaver's mouse moves by less than this, either way, are the hand resting on it or the
// system's own jitter, not someone back at the desk.
constexpr int MOUSE_JITTER_PIXELS = 4;

// Per-monitor awareness (version 2 where the system has it), so that the window's pixels are the
// monitor's and a whole scale stays crisp instead of being enlarged again by the system. Asked
// by name: older systems lack the newer calls.
void become_dpi_aware() {
  HMODULE user = GetModuleHandleW(L"user32.dll");
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (auto set_context = reinterpret_cast<SetContext>(
          reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")))) {
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, then V1
    if (set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) return;
    if (set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)))) return;
  }
  SetProcessDPIAware();
}

Win32Modifiers modifiers_now() {
  const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
  return {down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU), (GetKeyState(VK_NUMLOCK) & 1) != 0};
}

PixelSize size_of(const RECT& rect) {
  return {rect.right - rect.left, rect.bottom - rect.top};
}

class Win32Frontend final : public InteractiveFrontend {
 public:
  Win32Frontend(const WindowSettings& settings, Win32Placement placement, const Font& font)
      : placement_(placement),
        aspect_(settings.aspect),
        picture_(picture_size(settings.aspect)),
        scale_(settings.scale),
        fill_(settings.scale_fill),
        fullscreen_(placement.kind == Win32Placement::Kind::own_window && settings.fullscreen),
        composer_(font) {}

  ~Win32Frontend() override {
    views_.clear();
    for (HWND window : windows_) {
      if (IsWindow(window)) DestroyWindow(window);
    }
  }

  Fallible<void> open();

  bool shows_frames() const override { return true; }
  void show(const Screen& screen, std::uint64_t timeline_ns) override;
  std::uint64_t frames_shown() const override { return frames_shown_; }
  std::chrono::steady_clock::duration sleep_until(
      std::chrono::steady_clock::time_point due) override {
    pacer_.sleep_until(due);
    return {};
  }
  void gather_keys(KeyBuffer& buffer) override;
  bool can_deliver_keys() const override {
    return !closed() && placement_.kind == Win32Placement::Kind::own_window;
  }
  void wait(int timeout_ms) override;
  bool closed() const override { return closed_; }
  void ring_bell() override {
    if (!closed()) bell_.ring();
  }

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);
  bool handle_screensaver_input(UINT message);
  void handle_keys(HWND window, UINT message, WPARAM w, LPARAM l);
  Fallible<HWND> make_window(DWORD style, DWORD extended_style, RECT where, HWND parent);
  Fallible<void> open_own_window();
  Fallible<void> open_on_every_monitor();
  Fallible<void> open_preview();
  void run(Win32Command command);
  void set_fullscreen(bool on);
  Win32View* view_of(HWND window);
  PictureFit fit() const {
    if (placement_.kind == Win32Placement::Kind::preview) return PictureFit::stretched;
    return fill_ ? PictureFit::smooth : PictureFit::whole_scale;
  }

  const Win32Placement placement_;
  const Aspect aspect_;
  const PixelSize picture_;
  const std::optional<int> scale_;
  const bool fill_;
  bool fullscreen_;
  WINDOWPLACEMENT windowed_{};  // where the window was before full screen
  bool windowed_known_ = false;

  std::vector<HWND> windows_;
  std::vector<std::unique_ptr<Win32View>> views_;
  FrameComposer composer_;  // its frame is what the windows show now, for F12
  Win32Keyboard keyboard_;
  Win32KeyOutcome outcome_;  // what the messages dispatched now gave, until the pump takes it
  Win32Bell bell_;
  Win32Pacer pacer_;
  std::optional<POINT> first_mouse_;  // a screensaver's pointer where it first was seen
  bool closed_ = false;
  std::uint64_t frames_shown_ = 0;
};

Fallible<HWND> Win32Frontend::make_window(DWORD style, DWORD extended_style, RECT where,
                                          HWND parent) {
  HWND window = CreateWindowExW(extended_style, CLASS_NAME, TITLE, style, where.left, where.top,
                                where.right - where.left, where.bottom - where.top, parent, nullptr,
                                GetModuleHandleW(nullptr), this);
  if (!window) return Failure{"cannot open a window: " + system_error_text(GetLastError())};
  windows_.push_back(window);
  views_.push_back(std::make_unique<Win32View>(window, aspect_, fit()));
  return window;
}

Fallible<void> Win32Frontend::open() {
  become_dpi_aware();
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = CLASS_NAME;
  if (!RegisterClassExW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return Failure{"cannot open a window: " + system_error_text(GetLastError())};
  }
  Fallible<void> opened = [&]() -> Fallible<void> {
    switch (placement_.kind) {
      case Win32Placement::Kind::own_window:
        return open_own_window();
      case Win32Placement::Kind::screensaver:
        return open_on_every_monitor();
      case Win32Placement::Kind::preview:
        return open_preview();
    }
    return {};
  }();
  if (!opened) return opened;
  // Black from the first moment, before the program has drawn anything.
  for (auto& view : views_) view->update(composer_.frame(), {});
  return {};
}

Fallible<void> Win32Frontend::open_own_window() {
  RECT usable{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &usable, 0)) usable = {};
  const NewWindowSize chosen = new_window_size(picture_, scale_, fill_, size_of(usable));
  if (!chosen.warning.empty()) warn(chosen.warning);
  RECT frame{0, 0, chosen.size.width, chosen.size.height};
  AdjustWindowRectEx(&frame, WINDOWED_STYLE, FALSE, 0);
  const PixelSize outer = size_of(frame);
  const int left = usable.left + (size_of(usable).width - outer.width) / 2;
  const int top = usable.top + (size_of(usable).height - outer.height) / 2;
  Fallible<HWND> window =
      make_window(WINDOWED_STYLE, 0,
                  {std::max<int>(usable.left, left), std::max<int>(usable.top, top),
                   std::max<int>(usable.left, left) + outer.width,
                   std::max<int>(usable.top, top) + outer.height},
                  nullptr);
  if (!window) return window.failure();
  ShowWindow(*window, SW_SHOWNORMAL);
  SetForegroundWindow(*window);
  if (fullscreen_) set_fullscreen(true);
  return {};
}

Fallible<void> Win32Frontend::open_on_every_monitor() {
  std::vector<RECT> monitors;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, LPRECT area, LPARAM found) -> BOOL {
        reinterpret_cast<std::vector<RECT>*>(found)->push_back(*area);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&monitors));
  if (monitors.empty()) {
    monitors.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
  }
  for (const RECT& monitor : monitors) {
    Fallible<HWND> window = make_window(WS_POPUP, WS_EX_TOPMOST, monitor, nullptr);
    if (!window) return window.failure();
    ShowWindow(*window, SW_SHOW);
  }
  SetForegroundWindow(windows_.front());
  return {};
}

Fallible<void> Win32Frontend::open_preview() {
  HWND parent = reinterpret_cast<HWND>(placement_.preview_parent);
  RECT inside{};
  if (!IsWindow(parent) || !GetClientRect(parent, &inside)) {
    return Failure{"the preview window " + std::to_string(placement_.preview_parent) +
                   " is not a window"};
  }
  Fallible<HWND> window = make_window(WS_CHILD | WS_VISIBLE, 0, inside, parent);
  if (!window) return window.failure();
  return {};
}

Win32View* Win32Frontend::view_of(HWND window) {
  for (auto& view : views_) {
    if (view->window() == window) return view.get();
  }
  return nullptr;
}

LRESULT CALLBACK Win32Frontend::window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* creating = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating->lpCreateParams));
  }
  auto* frontend = reinterpret_cast<Win32Frontend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!frontend) return DefWindowProcW(window, message, w, l);
  return frontend->handle(window, message, w, l);
}

LRESULT Win32Frontend::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
  const bool own = placement_.kind == Win32Placement::Kind::own_window;
  if (placement_.kind == Win32Placement::Kind::screensaver && handle_screensaver_input(message)) {
    return 0;
  }
  switch (message) {
    case WM_CLOSE:  // the close button, Alt+F4
      closed_ = true;
      return 0;
    case WM_QUERYENDSESSION:
      // Log-off or shutdown: the run ends in order from its next step. The system's WM_ENDSESSION,
      // which ends the process when it returns, waits unread until the outputs are whole.
      closed_ = true;
      return TRUE;
    case WM_DESTROY:
      // A preview's window goes with the dialog's.
      if (std::find(windows_.begin(), windows_.end(), window) != windows_.end()) closed_ = true;
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the picture covers the whole window, bars included
    case WM_PAINT:
      if (Win32View* view = view_of(window)) {
        view->paint();
        return 0;
      }
      break;
    case WM_SIZE:
      if (Win32View* view = view_of(window)) view->redraw();
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(l) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_GETMINMAXINFO:
      if (own) {
        RECT frame{0, 0, picture_.width, picture_.height};
        AdjustWindowRectEx(&frame, WINDOWED_STYLE, FALSE, 0);
        auto* limits = reinterpret_cast<MINMAXINFO*>(l);
        limits->ptMinTrackSize = {std::min<LONG>(frame.right - frame.left, 640),
                                  std::min<LONG>(frame.bottom - frame.top, 480)};
        return 0;
      }
      break;
    case WM_DPICHANGED:
      // The window keeps its size in pixels on the new monitor: its picture is in the monitor's
      // own pixels, so the scale stays whole and crisp there.
      return 0;
    case WM_SYSCOMMAND:
      // Alt alone, or Alt with a letter, would open the window's menu and take the next keys.
      if ((w & 0xFFF0) == SC_KEYMENU) return 0;
      // The system's screensaver and monitor power-off, which a screensaver is itself.
      if (!own && ((w & 0xFFF0) == SC_SCREENSAVE || (w & 0xFFF0) == SC_MONITORPOWER)) return 0;
      break;
    case WM_KILLFOCUS:
      keyboard_.set_composing(false);
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION:
      if (!own) break;  // a preview's keys are the dialog's
      // Alt+F4 is the system's: it becomes the close command, and the program never sees it.
      if (message == WM_SYSKEYDOWN && w == VK_F4) break;
      handle_keys(window, message, w, l);
      if (message == WM_IME_STARTCOMPOSITION || message == WM_IME_ENDCOMPOSITION) break;
      // The committed text is taken here; the system would type it again as characters.
      if (message == WM_IME_COMPOSITION && !(l & GCS_RESULTSTR)) break;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, w, l);
}

// A key, a click or a real move of the mouse ends a screensaver.
bool Win32Frontend::handle_screensaver_input(UINT message) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      closed_ = true;
      return true;
    case WM_MOUSEMOVE: {
      // On the screen, not in the window: each monitor's window has its own origin.
      POINT at{};
      GetCursorPos(&at);
      if (!first_mouse_) {
        first_mouse_ = at;
      } else if (std::abs(at.x - first_mouse_->x) > MOUSE_JITTER_PIXELS ||
                 std::abs(at.y - first_mouse_->y) > MOUSE_JITTER_PIXELS) {
        closed_ = true;
      }
      return true;
    }
    default:
      return false;
  }
}

void Win32Frontend::handle_keys(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      keyboard_.key_down(static_cast<unsigned>(w), (l & (1L << 30)) != 0, modifiers_now(),
                         outcome_);
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      keyboard_.character(static_cast<char16_t>(w), modifiers_now(), outcome_);
      break;
    case WM_IME_STARTCOMPOSITION:
      keyboard_.set_composing(true);
      break;
    case WM_IME_ENDCOMPOSITION:
      keyboard_.set_composing(false);
      break;
    case WM_IME_COMPOSITION: {
      if (!(l & GCS_RESULTSTR)) break;
      HIMC context = ImmGetContext(window);
      if (!context) break;
      const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
      if (bytes > 0) {
        std::u16string text(static_cast<std::size_t>(bytes) / sizeof(char16_t), u'\0');
        ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
        keyboard_.committed_text(text, outcome_);
      }
      ImmReleaseContext(window, context);
      break;
    }
    default:
      break;
  }
}

void Win32Frontend::show(const Screen& screen, std::uint64_t timeline_ns) {
  if (closed()) return;
  composer_.compose(screen, timeline_ns);
  const std::vector<PixelRect>& changed = composer_.changed_rects();
  bool sent = false;
  for (auto& view : views_) {
    // A minimised window is not drawn; shown again, it is drawn whole.
    if (IsIconic(view->window())) {
      view->redraw();
      continue;
    }
    sent = view->update(composer_.frame(), changed) || sent;
  }
  if (sent) ++frames_shown_;
}

void Win32Frontend::gather_keys(KeyBuffer& buffer) {
  // The preview ends with the dialog, whose window may go without a word to ours.
  if (placement_.kind == Win32Placement::Kind::preview &&
      !IsWindow(reinterpret_cast<HWND>(placement_.preview_parent))) {
    closed_ = true;
  }
  MSG message;
  // Nothing more is read once the run is to end: a log-off's WM_ENDSESSION waits until it has.
  while (!closed() && !stop_requested() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      closed_ = true;
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    for (const KeyPress& press : outcome_.presses) buffer.push(press);  // beyond 16: lost
    const std::vector<Win32Command> commands = outcome_.commands;
    outcome_ = {};
    for (const Win32Command command : commands) run(command);
  }
}

void Win32Frontend::wait(int timeout_ms) {
  if (closed()) return;
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::max(0, timeout_ms)),
                            QS_ALLINPUT);
}

void Win32Frontend::run(Win32Command command) {
  switch (command) {
    case Win32Command::toggle_fullscreen:
      set_fullscreen(!fullscreen_);
      break;
    case Win32Command::save_screenshot: {
      if (const Fallible<std::filesystem::path> path =
              save_screenshot(composer_.frame(), windows_pictures_folder())) {
        std::string shown;
        if (!utf8_of_wide(path->native(), shown)) shown = "the Pictures folder";
        std::fprintf(stderr, "velumo: screenshot saved as %s\n", shown.c_str());
      } else {
        warn(path.failure().message);  // the run goes on
      }
      break;
    }
  }
}

// Full screen is the window without its frame, covering the monitor it is on; back, it is
// where and as large as it was.
void Win32Frontend::set_fullscreen(bool on) {
  HWND window = windows_.front();
  fullscreen_ = on;
  if (on) {
    windowed_.length = sizeof(windowed_);
    windowed_known_ = GetWindowPlacement(window, &windowed_) != 0;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const RECT& area = monitor.rcMonitor;
    SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    SetWindowLongPtrW(window, GWL_STYLE, WINDOWED_STYLE | WS_VISIBLE);
    if (windowed_known_) SetWindowPlacement(window, &windowed_);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  if (Win32View* view = view_of(window)) view->redraw();
}

}  // namespace

Fallible<std::unique_ptr<InteractiveFrontend>> make_win32_frontend(const WindowSettings& settings,
                                                                   Win32Placement placement,
                                                                   const Font& font) {
  auto frontend = std::make_unique<Win32Frontend>(settings, placement, font);
  if (Fallible<void> opened = frontend->open(); !opened) return opened.failure();
  return std::unique_ptr<InteractiveFrontend>(std::move(frontend));
}

}  // namespace velumo
