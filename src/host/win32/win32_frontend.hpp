// The Win32 window: the screen shown with GDI in a desktop window, keys from its keyboard; or,
// as a screensaver, full screen on every monitor or inside the preview box of the system's
// settings dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "host/fallible.hpp"
#include "host/glyphs/font.hpp"
#include "host/interactive_frontend.hpp"
#include "host/window/window_settings.hpp"

namespace velumo {

// Where the Win32 frontend shows the run.
struct Win32Placement {
  enum class Kind : std::uint8_t {
    own_window,   // a window of its own on the desktop (--scale, --aspect, --fullscreen apply)
    screensaver,  // a borderless window on each monitor; a key, a click or a move ends the run
    preview,      // a child of `preview_parent`, filling it; the run ends when that window goes
  };
  Kind kind = Kind::own_window;
  std::uintptr_t preview_parent = 0;  // an HWND
};

// The window (or windows), open and shown, and their events the run's keys.
Fallible<std::unique_ptr<InteractiveFrontend>> make_win32_frontend(const WindowSettings& settings,
                                                                   Win32Placement placement,
                                                                   const Font& font);

}  // namespace velumo
