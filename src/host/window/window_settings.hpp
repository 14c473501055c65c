// What the window is asked for: its picture's shape and size, and a handed-over window to draw in.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "host/frame/geometry.hpp"

namespace velumo {

struct WindowSettings {
  Aspect aspect = Aspect::square;
  std::optional<int> scale;  // absent: the window chooses
  bool scale_fill = false;   // the largest picture that fits, at any size
  bool fullscreen = false;
  // The handed-over window: an X window made by someone else, as a screensaver hands one over;
  // the root window with root.
  std::optional<std::uint32_t> window_id;
  bool root = false;
};

// True when the command line or a screensaver's environment names a handed-over window to draw
// in; the window display is then the one wanted.
inline bool wants_handed_over_window(const WindowSettings& settings) {
  const char* given = std::getenv("XSCREENSAVER_WINDOW");
  return settings.window_id || settings.root || (given && *given);
}

// The refusal when no display is named at all: said by the window part, and by the program
// without loading it.
inline constexpr const char* NO_DISPLAY_NAMED = "neither DISPLAY nor WAYLAND_DISPLAY is set";

}  // namespace velumo
