// Kept apart from the rest of the window: Xlib's headers define names (KeyPress among them) that
// the machine's own types use.
#include "host/window/display_watch.hpp"

#include <SDL_syswm.h>

#if VELUMO_WINDOW_X11
#include <X11/Xlib.h>
#endif

namespace velumo {

#if VELUMO_WINDOW_X11
namespace {

// The flag of the window being watched: one window a process.
bool* lost_flag = nullptr;

void on_connection_lost(Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

// Xlib's own handlers end the process: the first by printing its message and exiting, the
// second, called after it, by exiting. Returning from both instead leaves the connection marked
// broken, and every later call on it returns at once. The video library keeps connections of its
// own beside the window's, any of which may be the first to find the server gone: each one that
// fails is given the same exit handler before Xlib calls it.
int on_connection_error(Display* display) {
  if (lost_flag != nullptr) {
    *lost_flag = true;
    XSetIOErrorExitHandler(display, on_connection_lost, lost_flag);
  }
  return 0;
}

}  // namespace
#endif

void watch_display_connection(SDL_Window* window, bool& lost) {
#if VELUMO_WINDOW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    lost_flag = &lost;
    XSetIOErrorHandler(on_connection_error);
    XSetIOErrorExitHandler(info.info.x11.display, on_connection_lost, &lost);
  }
#else
  (void)window;
  (void)lost;
#endif
}

void keep_watching_display() {
#if VELUMO_WINDOW_X11
  // The video library sets a handler of its own from time to time; ours must be the one in force.
  if (lost_flag != nullptr) XSetIOErrorHandler(on_connection_error);
#endif
}

}  // namespace velumo
