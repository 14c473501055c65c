// The program's side of the window module (src/host/window/window_part.hpp): loads it when a
// window may be shown, and only then.
#pragma once

#include <memory>

#include "host/fallible.hpp"
#include "host/glyphs/font.hpp"
#include "host/interactive_frontend.hpp"
#include "host/window/window_settings.hpp"

namespace velumo {

// window_frontend.hpp's graphical_display_available, through the module; when no display is
// named at all (and SDL_VIDEODRIVER names no driver), the same failure without loading it.
Fallible<void> desktop_available();

// window_frontend.hpp's make_window_frontend, through the module.
Fallible<std::unique_ptr<InteractiveFrontend>> open_window(const WindowSettings& settings,
                                                           const Font& font);

}  // namespace velumo
