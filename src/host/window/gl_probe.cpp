#include "host/window/gl_probe.hpp"

#include <SDL_syswm.h>

#include <cstring>

#if VELUMO_WINDOW_X11
#include <X11/Xlib.h>
#endif

namespace velumo {

bool gl_may_be_hardware(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    return false;
  }
#if VELUMO_WINDOW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    // A GL driver reaches graphics hardware through the server's direct rendering; without
    // either extension the server's GL is drawn by the processor.
    Display* display = info.info.x11.display;
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, "DRI3", &opcode, &event, &error) ||
           XQueryExtension(display, "DRI2", &opcode, &event, &error);
  }
#else
  (void)window;
#endif
  return true;
}

}  // namespace velumo
