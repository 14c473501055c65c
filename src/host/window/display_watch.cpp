// Kept apart from the rest of the window: Xlib's headers define names (KeyPress among them) that
// the machine's own types use.
#include "host/window/display_watch.hpp"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/socket.h>

#include <csetjmp>
#include <csignal>

#include "host/process/signal_action.hpp"

#if VELUMO_WINDOW_X11
#include <X11/Xlib.h>
#endif

namespace velumo {

namespace {

// One display a process: what the handlers below may touch.
volatile std::sig_atomic_t lost = 0;
unsigned long watched_window = 0;
int connection_fd = -1;  // the window's connection, once there is one

// Where a start-up step is left when the display goes away under it.
sigjmp_buf step_exit;
volatile std::sig_atomic_t in_step = 0;

void leave_step() {
  if (in_step) siglongjmp(step_exit, 1);
}

// Whether the window's connection has been closed by the server: a read that would find its end.
bool connection_closed() {
  if (connection_fd < 0) return false;
  pollfd watched{connection_fd, POLLIN, 0};
  if (poll(&watched, 1, 0) <= 0) return false;
  if (watched.revents & (POLLHUP | POLLERR)) return true;
  char byte;
  return recv(connection_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// A crash in a start-up step after the display went away is the library's, on a connection that
// is gone; any other crash stays a crash, with its default action.
void on_crash_in_step(int signal_number) {
  if (in_step && (lost || connection_closed())) {
    lost = 1;
    siglongjmp(step_exit, 1);
  }
  std::signal(signal_number, SIG_DFL);  // the fault happens again at once, and ends the process
}

#if VELUMO_WINDOW_X11

void on_connection_lost(Display*, void*) {
  lost = 1;
  leave_step();
}

// Xlib's own handlers end the process: the first by printing its message and exiting, the
// second, called after it, by exiting. In a start-up step the step is left from here, before
// Xlib's exit handler (which it took before calling this one) can run. Later, returning from both
// leaves the connection marked broken, and every later call on it returns at once: the window's
// connection has the exit handler above from the moment the window is there.
int on_connection_error(Display*) {
  lost = 1;
  leave_step();
  return 0;
}

// Errors of single requests: a window destroyed by another client ends the run; other errors
// (a request the server refused, which the video library mostly checks for itself) change
// nothing, where Xlib's handler would end the process.
int on_protocol_error(Display*, XErrorEvent* event) {
  if ((event->error_code == BadWindow || event->error_code == BadDrawable) && watched_window != 0 &&
      event->resourceid == watched_window) {
    lost = 1;
  }
  return 0;
}

#endif

}  // namespace

void guard_display_errors() {
#if VELUMO_WINDOW_X11
  XSetIOErrorHandler(on_connection_error);
  XSetErrorHandler(on_protocol_error);
#endif
}

bool run_unless_display_lost(void (*step)(void*), void* context) {
  if (lost) return false;
  {
    const ScopedSignalAction crash({SIGSEGV, SIGBUS}, on_crash_in_step, SA_NODEFER);
    // Only `crash`, made before, lives in this frame across the jump, and it is not jumped over:
    // the jump lands here. What the step's own frames may hold: display_watch.hpp.
    if (sigsetjmp(step_exit, 1) == 0) {
      in_step = 1;
      step(context);
    }
    in_step = 0;
  }
  return !lost;
}

void watch_window(SDL_Window* window) {
#if VELUMO_WINDOW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    watched_window = info.info.x11.window;
    connection_fd = ConnectionNumber(info.info.x11.display);
    XSetIOErrorExitHandler(info.info.x11.display, on_connection_lost, nullptr);
  }
#else
  (void)window;
#endif
}

bool display_lost() {
  return lost != 0;
}

void keep_watching_display() {
#if VELUMO_WINDOW_X11
  XSetIOErrorHandler(on_connection_error);
#endif
}

}  // namespace velumo
