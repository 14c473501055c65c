// The handed-over window: a window that someone else made and hands over to draw in, as a
// screensaver does (one X window per monitor, shown for as long as the screen is blanked), or the
// root window. Kept with Xlib's headers out of the rest of the window, like display_watch.
#pragma once

#include <SDL.h>

#include <cstdint>
#include "host/fallible.hpp"
#include "host/window/window_settings.hpp"

namespace velumo {

// Which handed-over window the command line and the environment name, if any.
struct HandedOverWindow {
  enum class Kind : std::uint8_t { none, id, root };
  Kind kind = Kind::none;
  std::uint32_t id = 0;
};

// --window-id first, then XSCREENSAVER_WINDOW (which a screensaver sets also when it passes
// --root: its window is then the "root" the user sees), then --root. A failure when
// XSCREENSAVER_WINDOW holds no window id.
Fallible<HandedOverWindow> handed_over_window(const WindowSettings& settings);

// The handed-over window's X id on the named display, after checking that it exists there; a
// failure when it does not, or when the display has no X server.
Fallible<unsigned long> handed_over_x_window(const HandedOverWindow& named);

// Lets the handed-over window's size changes and exposures reach SDL (which asks for no events on
// a window it did not make), and turns `gone` true instead of ending the process when the window
// is destroyed under the program.
void follow_handed_over_window(SDL_Window* window, bool& gone);

}  // namespace velumo
