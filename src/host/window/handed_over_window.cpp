/*
 * Settles whether to draw in a window that already exists, checks that it is there, and then
 * notices when it goes away. The choice comes from the settings and the environment; the check
 * runs on a short-lived X connection of its own, while the following uses SDL's connection and
 * reports through a flag the caller owns. Built without Xlib, the check always fails and following
 * does nothing.
 */
#include "host/window/handed_over_window.hpp"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

#include "host/command_line/window_id.hpp"
#include "host/process/error_text.hpp"

#if VELUMO_WINDOW_X11
#include <X11/Xlib.h>
#endif

namespace velumo {

// An id in the settings wins over the environment variable, and that over the root window. An
// empty variable counts as unset, but an unreadable one is a failure and does not fall through to
// root.
Fallible<HandedOverWindow> handed_over_window(const WindowSettings& settings) {
  if (settings.window_id) return HandedOverWindow{HandedOverWindow::Kind::id, *settings.window_id};
  if (const char* given = std::getenv("XSCREENSAVER_WINDOW"); given && *given) {
    const std::optional<std::uint32_t> id = parse_window_id(given);
    if (!id) {
      return Failure{"XSCREENSAVER_WINDOW: \"" + file_name_for_message(given) +
                     "\" is not a window id (decimal or 0x-hex, 1 to 4294967295)"};
    }
    return HandedOverWindow{HandedOverWindow::Kind::id, *id};
  }
  if (settings.root) return HandedOverWindow{HandedOverWindow::Kind::root, 0};
  return HandedOverWindow{};
}

#if VELUMO_WINDOW_X11
namespace {

// Xlib reports a missing window by calling the error handler, whose default ends the process.
bool window_missing = false;
int note_missing_window(Display*, XErrorEvent* event) {
  if (event->error_code == BadWindow || event->error_code == BadDrawable) window_missing = true;
  return 0;
}

// Xlib passes its error handler no context of the caller's, so what the handler needs is kept
// here.
Window handed_over = 0;
bool* handed_over_gone = nullptr;
int (*earlier_handler)(Display*, XErrorEvent*) = nullptr;

// Drawing into a window the screensaver has just destroyed is no reason to stop without the end
// sequence; any other error goes where it went before.
int note_handed_over_window_gone(Display* display, XErrorEvent* event) {
  if ((event->error_code == BadWindow || event->error_code == BadDrawable) &&
      event->resourceid == handed_over && handed_over_gone) {
    *handed_over_gone = true;
    return 0;
  }
  return earlier_handler ? earlier_handler(display, event) : 0;
}

}  // namespace

Fallible<unsigned long> handed_over_x_window(const HandedOverWindow& named) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    return Failure{"cannot reach the X display to draw in an existing window (is DISPLAY set?)"};
  }
  Window window = named.kind == HandedOverWindow::Kind::root ? DefaultRootWindow(display)
                                                             : static_cast<Window>(named.id);
  window_missing = false;
  // Errors arrive later than the requests that cause them, and the handler serves the whole
  // process: a sync on either side confines the temporary one to this query.
  XSync(display, False);
  int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(note_missing_window);
  XWindowAttributes attributes{};
  const Status found = XGetWindowAttributes(display, window, &attributes);
  XSync(display, False);
  XSetErrorHandler(before);
  // The id belongs to the server, not to this connection, so it can be returned after the close.
  XCloseDisplay(display);
  if (!found || window_missing) {
    return Failure{"there is no X window " + std::to_string(named.id) + " (0x" + [&] {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%x", named.id);
      return std::string(hex);
    }() + ") on this display"};
  }
  return static_cast<unsigned long>(window);
}

// Keeps the address of `gone`, which must therefore outlive any Xlib call that can still report an
// error.
void follow_handed_over_window(SDL_Window* window, bool& gone) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  handed_over = info.info.x11.window;
  handed_over_gone = &gone;
  // Installed before the requests below, as the window may already be destroyed when they reach
  // the server.
  earlier_handler = XSetErrorHandler(note_handed_over_window_gone);
  // Only masks that any number of clients may select: the screensaver keeps the input for itself.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, handed_over, &attributes);
  // XSelectInput replaces this client's whole mask, so the events already selected on the
  // connection are read back and kept.
  XSelectInput(display, handed_over,
               attributes.your_event_mask | StructureNotifyMask | ExposureMask);
  XFlush(display);
}

#else

Fallible<unsigned long> handed_over_x_window(const HandedOverWindow&) {
  return Failure{"this velumo was built without Xlib, so it cannot draw in an existing window"};
}

void follow_handed_over_window(SDL_Window*, bool&) {}

#endif

}  // namespace velumo
