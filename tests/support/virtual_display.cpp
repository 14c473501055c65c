#include "support/virtual_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <vector>

#if VELUMO_TEST_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace velumo::testing {

namespace {
constexpr int START_SECONDS = 20;  // the bound on the wait for the server to say its number
}

VirtualDisplay::VirtualDisplay() {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  const std::string fd = std::to_string(ready[1]);
  pid_ = fork();
  if (pid_ == 0) {
    fcntl(ready[1], F_SETFD, 0);  // the one descriptor the server is to write its number to
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(START_SECONDS);
  while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
    if (poll(&wait, 1, 100) <= 0) continue;
    char buffer[16];
    const ssize_t n = read(ready[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(ready[0]);
  if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
}

bool VirtualDisplay::start_window_manager() {
#if VELUMO_TEST_X11
  if (name_.empty()) return false;
  // Openbox names its own window on the root window early in its start, but a window mapped
  // between then and the end of its start is often never managed (its map request lost,
  // the client waiting for it without bound): it is ready once it runs its start-up command.
  const std::string ready = started_.path("window-manager-running");
  window_manager_pid_ =
      start_beside({"openbox", "--startup", "touch " + ready}, {{"DISPLAY", name_}});
  if (window_manager_pid_ < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(START_SECONDS);
  while (std::chrono::steady_clock::now() < deadline) {
    if (access(ready.c_str(), F_OK) == 0) return true;
    if (waitpid(window_manager_pid_, nullptr, WNOHANG) != 0) {
      window_manager_pid_ = -1;  // it has ended, and is no more to be waited for
      return false;
    }
    usleep(20'000);
  }
  return false;
#else
  return false;
#endif
}

namespace {

// Asked to end, then made to when it has not within five seconds.
void end_process(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) usleep(50'000);
  if (waitpid(pid, nullptr, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
}

}  // namespace

void VirtualDisplay::stop() {
  if (window_manager_pid_ > 0) end_process(window_manager_pid_);
  window_manager_pid_ = -1;
  if (pid_ > 0) end_process(pid_);
  pid_ = -1;
}

void VirtualDisplay::kill_now() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

#if VELUMO_TEST_X11
namespace {
// A window read back while it changes its size or reaches past the screen's edge gives BadMatch,
// and Xlib's own handler would end the test: the look gives an empty picture instead, and is made
// again by the waits that look until the picture settles.
int ignore_error(Display*, XErrorEvent*) {
  return 0;
}
}  // namespace

Picture capture_window(const std::string& display, unsigned long window) {
  Picture picture;
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return picture;
  const XErrorHandler previous = XSetErrorHandler(ignore_error);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(x, window, &attributes)) {
    XImage* image =
        XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image) {
      picture.width = attributes.width;
      picture.height = attributes.height;
      for (int y = 0; y < picture.height; ++y) {
        for (int x_ = 0; x_ < picture.width; ++x_) {
          picture.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x_, y)) & 0xFFFFFFu);
        }
      }
      XDestroyImage(image);
    }
  }
  XSync(x, False);
  XSetErrorHandler(previous);
  XCloseDisplay(x);
  return picture;
}

bool press_close_button(const std::string& display, unsigned long window) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
  XCloseDisplay(x);
  return true;
}

std::string primary_selection(const std::string& display) {
  std::string text;
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return text;
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  const Atom property = XInternAtom(x, "VELUMO_SELECTION", False);
  XConvertSelection(x, XA_PRIMARY, utf8, property, window, CurrentTime);
  XFlush(x);
  // The owner answers with a SelectionNotify event; a display that never does is left after a
  // few seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  XEvent event{};
  bool answered = false;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    if (XCheckTypedWindowEvent(x, window, SelectionNotify, &event)) {
      answered = true;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  if (answered && event.xselection.property != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &items, &left, &data) == Success &&
        data) {
      if (format == 8) text.assign(reinterpret_cast<const char*>(data), items);
      XFree(data);
    }
  }
  XDestroyWindow(x, window);
  XCloseDisplay(x);
  return text;
}
#endif

}  // namespace velumo::testing
