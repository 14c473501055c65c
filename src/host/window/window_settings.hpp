// What the window is asked for: its picture's shape and size, and a handed-over window to draw in.
#pragma once

#include <cstdint>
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

}  // namespace velumo
