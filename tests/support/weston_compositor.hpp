// A real Wayland compositor for tests: weston of a test's own, drawn by pixman, on a virtual X
// server (its X11 backend: a seat with keyboard and pointer, as on a desktop) or with nothing
// under it (its headless backend: no seat at all). Its output is read back from its X window.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/program_runner.hpp"
#include "support/virtual_display.hpp"

namespace velumo::testing {

inline constexpr int WESTON_WAIT_SECONDS = 20;  // the bound on every wait for weston
inline constexpr int WESTON_OUTPUT_WIDTH = 1500, WESTON_OUTPUT_HEIGHT = 1100;
inline constexpr std::uint32_t WESTON_BACKGROUND = 0x203040;

enum class Backend { x11, headless };

// weston with a runtime folder and a socket name of its own; ended with the test.
class Weston {
 public:
  explicit Weston(Backend backend);
  ~Weston();
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  bool started() const;
  bool output_found() const { return !output_window_.empty(); }

  // What a program on this compositor is given: the compositor and nothing of X.
  EnvironmentChanges program_environment() const;

#if VELUMO_TEST_X11
  Picture capture() const;
#endif

  // A key as the user types it into weston's window, which gives it to the focused window.
  void key(const std::string& name);

  // A click at a point of weston's output (its window stands at the screen's corner). The pointer
  // comes from elsewhere first: weston takes a pointer's place from its motion.
  void click(int x, int y);

 private:
  std::string tool(const std::vector<std::string>& command);

  VirtualDisplay x_;
  ScratchFolder runtime_;
  std::string socket_;
  pid_t pid_ = -1;
  std::string output_window_;
};

}  // namespace velumo::testing
