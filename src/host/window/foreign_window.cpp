/*
 * Settles which existing X window to draw in, proves that it is there, and later notices its
 * destruction. The choice made from the settings and the environment goes to existing_x_window,
 * which checks it over a short-lived connection of its own and returns the X id.
 * follow_adopted_window then works on SDL's own connection and hooks the process-wide error
 * handler. Xlib hands a handler no context, so the handlers work through file-level variables.
 */
#include "host/window/foreign_window.hpp"

#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>

#include "host/command_line/error_text.hpp"
#include "host/command_line/window_id.hpp"

#if VELUMO_WINDOW_X11
#include <X11/Xlib.h>
#endif

namespace velumo {

// The first source that names a window wins. A malformed XSCREENSAVER_WINDOW stops the search with
// an error instead of falling through to root, while an unset or empty one counts as not given.
std::optional<WindowToAdopt> window_to_adopt(const WindowSettings& settings, std::string& error) {
  if (settings.window_id) return WindowToAdopt{WindowToAdopt::Kind::id, *settings.window_id};
  if (const char* given = std::getenv("XSCREENSAVER_WINDOW"); given && *given) {
    const std::optional<std::uint32_t> id = parse_window_id(given);
    if (!id) {
      error = "XSCREENSAVER_WINDOW: \"" + file_name_for_message(given) +
              "\" is not a window id (decimal or 0x-hex, 1 to 4294967295)";
      return std::nullopt;
    }
    return WindowToAdopt{WindowToAdopt::Kind::id, *id};
  }
  if (settings.root) return WindowToAdopt{WindowToAdopt::Kind::root, 0};
  return WindowToAdopt{};
}

#if VELUMO_WINDOW_X11
namespace {

// Xlib reports a missing window by calling the error handler, whose default ends the process.
bool window_missing = false;
int note_missing_window(Display*, XErrorEvent* event) {
  if (event->error_code == BadWindow || event->error_code == BadDrawable) window_missing = true;
  return 0;
}

Window adopted = 0;
bool* adopted_gone = nullptr;
int (*earlier_handler)(Display*, XErrorEvent*) = nullptr;

// Drawing into a window the screensaver has just destroyed is no reason to stop without the end
// sequence; any other error goes where it went before.
int note_adopted_window_gone(Display* display, XErrorEvent* event) {
  if ((event->error_code == BadWindow || event->error_code == BadDrawable) &&
      event->resourceid == adopted && adopted_gone) {
    *adopted_gone = true;
    return 0;
  }
  return earlier_handler ? earlier_handler(display, event) : 0;
}

}  // namespace

unsigned long existing_x_window(const WindowToAdopt& wanted, std::string& error) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    error = "cannot reach the X display to draw in an existing window (is DISPLAY set?)";
    return 0;
  }
  Window window = wanted.kind == WindowToAdopt::Kind::root ? DefaultRootWindow(display)
                                                           : static_cast<Window>(wanted.id);
  window_missing = false;
  // Errors of earlier requests are delivered before the handlers are switched, so window_missing
  // can only be set by the lookup below.
  XSync(display, False);
  int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(note_missing_window);
  XWindowAttributes attributes{};
  const Status found = XGetWindowAttributes(display, window, &attributes);
  // Waits until any error of the lookup has arrived, before the handler that records it is taken
  // out again.
  XSync(display, False);
  XSetErrorHandler(before);
  XCloseDisplay(display);
  if (!found || window_missing) {
    error = "there is no X window " + std::to_string(wanted.id) + " (0x" + [&] {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%x", wanted.id);
      return std::string(hex);
    }() + ") on this display";
    return 0;
  }
  return window;
}

// The address of `gone` is kept for the error handler, so `gone` must live as long as that handler
// is in force.
void follow_adopted_window(SDL_Window* window, bool& gone) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  adopted = info.info.x11.window;
  adopted_gone = &gone;
  earlier_handler = XSetErrorHandler(note_adopted_window_gone);
  // Only masks that any number of clients may select: the screensaver keeps the input for itself.
  XWindowAttributes attributes{};
  // XSelectInput replaces this client's whole mask on the window, so the present mask is read
  // first and added to.
  XGetWindowAttributes(display, adopted, &attributes);
  XSelectInput(display, adopted, attributes.your_event_mask | StructureNotifyMask | ExposureMask);
  XFlush(display);
}

#else

unsigned long existing_x_window(const WindowToAdopt&, std::string& error) {
  error = "this velumo was built without Xlib, so it cannot draw in an existing window";
  return 0;
}

void follow_adopted_window(SDL_Window*, bool&) {}

#endif

}  // namespace velumo
