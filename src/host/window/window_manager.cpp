#include "host/window/window_manager.hpp"

#include <SDL_syswm.h>

#if VELUMO_WINDOW_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace velumo {

#if VELUMO_WINDOW_X11
namespace {

// The window `property` of `window` names, or None.
Window window_property(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (type == XA_WINDOW && format == 32 && count == 1) named = *reinterpret_cast<Window*>(data);
    XFree(data);
  }
  return named;
}

bool lists_atom(Display* display, Window window, Atom property, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    XFree(data);
  }
  return found;
}

}  // namespace
#endif

bool window_manager_makes_full_screen(SDL_Window* window) {
#if VELUMO_WINDOW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Window root = DefaultRootWindow(display);
  // A running manager names a window of its own on the root window, and that window names
  // itself; a name left behind by one that has gone names a window that no longer does.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window own = window_property(display, root, check);
  if (own == None) return false;
  // Asked about a window that is gone, the server answers with an error, which Xlib's handler
  // in force takes: asked about our own property only on a window that exists, it cannot fail.
  Window root_return = None, parent = None, *children = nullptr;
  unsigned int count = 0;
  bool exists = false;
  if (XQueryTree(display, root, &root_return, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !exists; ++i) exists = children[i] == own;
    if (children) XFree(children);
  }
  if (!exists || window_property(display, own, check) != own) return false;
  return lists_atom(display, root, XInternAtom(display, "_NET_SUPPORTED", False),
                    XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
#else
  (void)window;
  return true;
#endif
}

}  // namespace velumo
