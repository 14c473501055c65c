// A virtual X server of a test's own, and pictures read back from it or from PNG files.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// 0x00RRGGBB pixels, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Picture&) const = default;
};

// Empty when the file cannot be read as a PNG image.
Picture read_png(const std::string& path);
// A PNG image held in memory; empty when it is none.
Picture decode_png(std::string_view bytes);

inline bool lit(std::uint32_t pixel) {
  return pixel != 0;
}

// The text cells (8 x 16 plane pixels) in which a picture shows a 640 x 400 screen otherwise:
// `shows(x, y)` tells whether the picture shows plane pixel (x, y) as the screen has it.
struct CellDifferences {
  std::string elsewhere;  // " row:column" for each such cell outside `message_row`
  int in_message_row = 0;
};
CellDifferences differing_cells(int message_row, const std::function<bool(int x, int y)>& shows);

#if VELUMO_TEST_X11
// What the window shows now on the named display; empty when it cannot be read.
Picture capture_window(const std::string& display, unsigned long window);
// The text of the display's primary selection (what a terminal selected), as UTF-8; empty when
// nothing is selected or its owner gives no text within a few seconds.
std::string primary_selection(const std::string& display);
#endif

}  // namespace velumo::testing
