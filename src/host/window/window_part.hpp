// The window as a part of its own: built as a module (velumo-window.so) that the program loads
// only when a window may be shown, so that a run in a terminal or with no display never loads
// SDL2 and the forty libraries it brings, and its signal handlers are in place milliseconds
// sooner. The module takes the host's other parts (the stop flag, the frames, the outputs) from
// the program that loads it, so there is one of each.
#pragma once

#include <memory>

#include "host/fallible.hpp"
#include "host/glyphs/font.hpp"
#include "host/interactive_frontend.hpp"
#include "host/window/window_settings.hpp"

namespace velumo {

// What the module offers: window_frontend.hpp's functions.
struct WindowPart {
  Fallible<void> (*graphical_display_available)();
  Fallible<std::unique_ptr<InteractiveFrontend>> (*make_window_frontend)(
      const WindowSettings& settings, const Font& font);
};

}  // namespace velumo

// The module's one entry, found by name when it is loaded.
extern "C" const velumo::WindowPart* velumo_window_part();
