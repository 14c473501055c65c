// What a Wayland compositor offers a window, looked at before the video library starts its own
// Wayland driver: that driver (SDL 2.26) follows a seat that is not there, on a compositor without
// input devices, and the process dies in its start-up.
#pragma once

#include <chrono>
#include <string>

namespace velumo {

struct WaylandOffer {
  bool answered = false;    // connected, and the registry was read in time
  bool compositor = false;  // wl_compositor: surfaces to draw on
  bool shell = false;       // xdg_wm_base: desktop windows
  bool seat = false;        // wl_seat: keyboard and pointer, or the promise of them
  std::string trouble;      // why it did not answer, when it did not
};

// The compositor named by WAYLAND_DISPLAY (or the default socket), asked for its registry and
// given `bound` to answer; the connection is closed again.
WaylandOffer look_at_wayland(std::chrono::milliseconds bound);

// Empty when SDL's Wayland driver can start there, else why not (part of a sentence).
std::string why_wayland_cannot_start(const WaylandOffer& offer);

}  // namespace velumo
