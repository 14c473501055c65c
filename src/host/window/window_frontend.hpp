// The window: the screen shown in a desktop window (SDL), keys from its keyboard.
#pragma once

#include <memory>
#include <string>

#include "host/fallible.hpp"
#include "host/glyphs/font.hpp"
#include "host/interactive_frontend.hpp"
#include "host/window/window_settings.hpp"

namespace velumo {

// Whether a desktop is there to open a window on: DISPLAY or WAYLAND_DISPLAY names a display
// that answers, with a video driver that shows what is drawn (never one that draws into memory,
// even when SDL_VIDEODRIVER names it). The failure says which display did not answer.
Fallible<void> graphical_display_available();

// The window, open and shown, and its events the run's keys; a failure when none can be had.
Fallible<std::unique_ptr<InteractiveFrontend>> make_window_frontend(const WindowSettings& settings,
                                                                    const Font& font);

}  // namespace velumo
