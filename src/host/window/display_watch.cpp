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

// Xlib's own handlers end the process: the first by printing its message and exiting, the
// second, called after it, by exiting. Returning from both instead leaves the connection marked
// broken, and every later call on it returns at once.
int on_connection_error(Display*) {
  return 0;
}

void on_connection_lost(Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

}  // namespace
#endif

void watch_display_connection(SDL_Window* window, bool& lost) {
#if VELUMO_WINDOW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XSetIOErrorHandler(on_connection_error);
    XSetIOErrorExitHandler(info.info.x11.display, on_connection_lost, &lost);
  }
#else
  (void)window;
  (void)lost;
#endif
}

}  // namespace velumo
