// The window: the screen shown in a desktop window (SDL), keys from its keyboard.
#pragma once

#include <memory>
#include <string>

#include "host/glyphs/font.hpp"
#include "host/interactive_frontend.hpp"
#include "host/window/window_settings.hpp"

namespace velumo {

// True when a desktop is there to open a window on: DISPLAY or WAYLAND_DISPLAY names a display
// that answers, with a video driver that shows what is drawn (never one that draws into memory,
// even when SDL_VIDEODRIVER names it). Otherwise `why_not` says which display did not answer.
bool graphical_display_available(std::string& why_not);

// True when the command line or a screensaver's environment names an existing X window to draw
// in; the window display is then the one wanted.
bool wants_existing_window(const WindowSettings& settings);

// The window, open and shown, and its events the run's keys; nullptr with a one-line message in
// `error` when none can be had.
std::unique_ptr<InteractiveFrontend> make_window_frontend(const WindowSettings& settings,
                                                          const Font& font, std::string& error);

}  // namespace velumo
