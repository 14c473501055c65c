// A virtual X server of a test's own, and pictures read back from it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/picture.hpp"
#include "support/program_runner.hpp"

namespace velumo::testing {

// An X server without a screen: Xvfb on a display number it picks itself.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay() { stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& name() const { return name_; }

  // Starts a window manager (openbox) on it and waits until it manages windows; false when none
  // could be had. It ends with the server.
  bool start_window_manager();

  void stop();
  // Ends the server at once, as a crash of it would, with no goodbye to its clients.
  void kill_now();

 private:
  pid_t pid_ = -1;
  pid_t window_manager_pid_ = -1;
  std::string name_;
  ScratchFolder started_;  // where the window manager leaves word that it runs
};

#if VELUMO_TEST_X11
// What the window shows now on the named display; empty when it cannot be read.
Picture capture_window(const std::string& display, unsigned long window);
// What a window manager sends when the window's close button is pressed (WM_DELETE_WINDOW);
// false when the display cannot be opened.
bool press_close_button(const std::string& display, unsigned long window);
// The text of the display's primary selection (what a terminal selected), as UTF-8; empty when
// nothing is selected or its owner gives no text within a few seconds.
std::string primary_selection(const std::string& display);
#endif

}  // namespace velumo::testing
