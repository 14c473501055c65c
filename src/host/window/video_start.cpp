#include "host/window/video_start.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/process/error_text.hpp"
#include "host/window/display_watch.hpp"
#include "host/window/video_drivers.hpp"
#include "host/window/window_settings.hpp"

namespace velumo {

namespace {

// How long a Wayland compositor is given to tell what it offers before its driver is tried.
constexpr auto WAYLAND_LOOK_BOUND = std::chrono::milliseconds(2000);

bool display_named() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// SDL's video drivers that show nothing: it falls back to the first when no display answers.
bool shows_nothing(const char* driver) {
  if (!driver) return false;
  for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
    if (std::strcmp(driver, invisible) == 0) return true;
  }
  return false;
}

// The video driver the user named in SDL_VIDEODRIVER, or nullptr.
const char* driver_asked_for() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && *driver ? driver : nullptr;
}

// The display the window would open on, as an error line names it.
std::string display_description() {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    if (!named.empty()) named += " or ";
    named += std::string(variable) + "=\"" + file_name_for_message(value) + "\"";
  }
  return named.empty() ? NO_DISPLAY_NAMED : "no graphical display answers at " + named;
}

// Settings that must be made before the video system starts.
void prepare_video() {
  // SIGINT is no break for this program and SIGTERM ends it through the host's own handlers;
  // SDL's would turn both into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Left to the compositor, a window is presented without tearing.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A display program in full screen stays there when the focus goes to another screen.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Where the system leaves it to the program, an input method still shows what it composes.
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // Drawn by the processor, the window goes straight to the display server, not through a GL
  // that the processor would draw as well.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Where GL is drawn by the processor (Mesa's llvmpipe, all there is on Wayland without
  // graphics hardware), its worker threads cost more in hand-overs than a picture this small
  // gains from them: measured, 30% of a core with them and 18% without.
  setenv("LP_NUM_THREADS", "0", 0);
}

// The drivers that can work here, in the order they are tried; the reason when none.
Fallible<void> choose_drivers(bool x11_only) {
  const VideoDrivers drivers = choose_video_drivers(
      video_environment_now(x11_only), [] { return look_at_wayland(WAYLAND_LOOK_BOUND); });
  if (drivers.order.empty()) return Failure{drivers.refusal};
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.order.c_str(), SDL_HINT_OVERRIDE);
  return {};
}

}  // namespace

Fallible<void> start_video(bool invisible_allowed, bool x11_only) {
  const char* asked = driver_asked_for();
  const bool asked_invisible = invisible_allowed && shows_nothing(asked);
  if (!asked_invisible && !display_named()) return Failure{display_description()};
  VELUMO_TRY(choose_drivers(x11_only));
  prepare_video();
  // Before SDL's first call to the display: a display that goes away from here on ends the run in
  // order, never by Xlib's exit or a crash in a library that goes on without it.
  guard_display_errors();
  int result = -1;
  const bool kept = run_unless_display_lost(
      [](void* out) { *static_cast<int*>(out) = SDL_InitSubSystem(SDL_INIT_VIDEO); }, &result);
  if (!kept) {
    return Failure{display_description() + " (it went away while the window was being made)"};
  }
  if (result != 0) {
    return Failure{display_description()};  // SDL itself says only that the driver is not available
  }
  if (shows_nothing(SDL_GetCurrentVideoDriver()) && !asked_invisible) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Failure{asked ? "SDL_VIDEODRIVER=\"" + file_name_for_message(asked) +
                               "\" shows nothing (taken only with --display=window)"
                         : display_description()};
  }
  return {};
}

}  // namespace velumo
