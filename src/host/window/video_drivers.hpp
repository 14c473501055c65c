// Which of the video library's display drivers the window starts with, chosen before it starts:
// a driver that cannot work in this environment must not be tried, since trying SDL's Wayland
// driver on a compositor without a seat ends the process.
#pragma once

#include <functional>
#include <string>

#include "host/window/wayland_probe.hpp"

namespace velumo {

struct VideoEnvironment {
  std::string x11;        // DISPLAY
  std::string wayland;    // WAYLAND_DISPLAY, or "WAYLAND_SOCKET" when a socket was handed over
  std::string requested;  // SDL_VIDEODRIVER: the user's own order, comma-separated
  bool x11_only = false;  // the picture goes into a handed-over window, always an X window
};

VideoEnvironment video_environment_now(bool x11_only);

struct VideoDrivers {
  std::string order;    // for SDL, comma-separated; empty when none can work
  std::string refusal;  // then why, as one line
};

// Where both displays are named and nothing was requested, the one a window is opened on.
inline constexpr const char* PREFERRED_DRIVER = "x11";

// `look` asks the Wayland compositor what it offers, at most once and only when Wayland is a
// candidate.
VideoDrivers choose_video_drivers(const VideoEnvironment& environment,
                                  const std::function<WaylandOffer()>& look);

}  // namespace velumo
