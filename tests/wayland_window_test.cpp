// The real program on a real Wayland compositor: weston of its own for each test, on a virtual X
// server (its X11 backend: a seat with keyboard and pointer, as on a desktop) or with nothing
// under it (its headless backend: no seat at all). The program is given only WAYLAND_DISPLAY;
// keys go to weston's window on the X server, and weston's output is read back from it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/frame/frame.hpp"
#include "support/program_runner.hpp"
#include "support/virtual_display.hpp"
#include "support/weston_compositor.hpp"

namespace velumo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int WAIT_SECONDS = WESTON_WAIT_SECONDS;
constexpr int OUTPUT_WIDTH = WESTON_OUTPUT_WIDTH, OUTPUT_HEIGHT = WESTON_OUTPUT_HEIGHT;
constexpr std::uint32_t BACKGROUND = WESTON_BACKGROUND;

// `started`, where given, gets the program's process id as it starts.
std::future<ProgramRun> start_program(const Weston& weston, std::vector<std::string> arguments,
                                      Handle output = Handle::pipe,
                                      std::atomic<pid_t>* started = nullptr) {
  arguments.insert(arguments.begin(), "--display=window");
  RunOptions options;
  options.input_handle = Handle::null_device;
  options.output_handle = output;
  options.time_limit_seconds = 90;
  options.environment = weston.program_environment();
  if (started) options.on_start = [started](pid_t pid) { *started = pid; };
  // Under the sanitizers: Mesa's GL compiles code that registers its own unwind tables, and
  // unwinding through them at every allocation deadlocks in the unwinder, so allocations are
  // traced the fast way; and the libraries under the Wayland window (libdecor, its plugin and
  // fontconfig) keep allocations for the life of the process and unload the plugin before the
  // end, which leaves stacks that no suppression can name. The same window code is checked for
  // leaks on X11.
  for (const char* sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS"}) {
    options.environment.emplace_back(sanitizer, "fast_unwind_on_malloc=1:detect_leaks=0");
  }
  return std::async(std::launch::async,
                    [arguments, options] { return run_velumo(arguments, options); });
}

// Where `part` stands in `whole` pixel for pixel, found from its first pixel that is not black.
std::optional<std::pair<int, int>> find_within(const Picture& whole, const Picture& part) {
  const auto first = std::find_if(part.pixels.begin(), part.pixels.end(), lit);
  if (first == part.pixels.end()) return std::nullopt;
  const int ax = static_cast<int>(first - part.pixels.begin()) % part.width;
  const int ay = static_cast<int>(first - part.pixels.begin()) / part.width;
  for (int y = ay; y + part.height - ay <= whole.height; ++y) {
    for (int x = ax; x + part.width - ax <= whole.width; ++x) {
      if (whole.at(x, y) != *first) continue;
      const int left = x - ax, top = y - ay;
      bool same = true;
      for (int py = 0; same && py < part.height; ++py) {
        for (int px = 0; same && px < part.width; ++px) {
          same = whole.at(left + px, top + py) == part.at(px, py);
        }
      }
      if (same) return std::pair{left, top};
    }
  }
  return std::nullopt;
}

// The plane pixels of a screenshot, each a `scale` x `scale` block.
Picture enlarged(const Picture& screen, int scale) {
  Picture out{screen.width * scale, screen.height * scale, {}};
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(screen.at(x / scale, y / scale));
  }
  return out;
}

class WaylandWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "weston"}) {
      if (!on_path(tool)) {
        GTEST_SKIP() << "needs " << tool << " (tools/install-dependencies installs it)";
      }
    }
  }
};

// A Wayland window is drawn by GL, on the processor where there is no graphics hardware: under
// AddressSanitizer that program now and then stops answering its keys for good (seen about one
// run in four with the machine loaded), which looks like the sanitizer's allocation tracing
// caught in the code Mesa compiles at run time. The tests that open a window there run in the
// ordinary build; under the sanitizers the same window code is tested on X11.
class WaylandWindowShown : public WaylandWindow {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a Wayland window drawn by GL on the processor is not run under "
                    "AddressSanitizer (see the comment above); the ordinary build runs it";
#endif
    WaylandWindow::SetUp();
  }
};

#if VELUMO_TEST_X11

// Whether the program's window is on weston's output: most of its picture is black, which
// neither the background nor weston's pointer is.
bool window_shown(const Picture& output) {
  const auto black = std::count(output.pixels.begin(), output.pixels.end(), 0u);
  return black >= FRAME_WIDTH * FRAME_HEIGHT / 2;
}

// Types `key` until the run ends, at most four times. The run-time error's prompt drops the keys
// typed during its short pause, by design, and where the machine is so loaded that the pause
// outlasts the look that found the picture settled (a sanitizer build drawing GL on the processor,
// among other tests), the first key falls into it; weston may also drop a key typed while it
// makes a window the whole output.
void type_until_ended(Weston& weston, std::future<ProgramRun>& run, const std::string& key) {
  weston.key(key);
  for (int again = 0; again < 3 && run.wait_for(5s) != std::future_status::ready; ++again) {
    // Now and then weston gives a new window no keyboard focus at all, and every key goes
    // nowhere: a click in the output's middle, on the window (which takes no clicks), gives it.
    weston.click(OUTPUT_WIDTH / 2, OUTPUT_HEIGHT / 2);
    weston.key(key);
  }
}

// A run whose key only ends it: typed as above, and where weston delivered none of them, ended
// by SIGTERM, which ends it in order as the key would (exit 0, the outputs written).
void end_by_key(Weston& weston, std::future<ProgramRun>& run, const std::atomic<pid_t>& pid,
                const std::string& key) {
  type_until_ended(weston, run, key);
  if (run.wait_for(5s) == std::future_status::ready || pid <= 0) return;
  std::cerr << "weston delivered none of the keys typed: the run is ended by SIGTERM\n";
  kill(pid, SIGTERM);
}

// weston's output once it has stayed the same for a while with a window on it, and shows
// something other than `before`.
Picture settled_output(const Weston& weston, const Picture& before = {}) {
  Picture last = weston.capture();
  const auto deadline = Clock::now() + std::chrono::seconds(WAIT_SECONDS);
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(400ms);
    Picture now = weston.capture();
    if (now == last && window_shown(now) && now != before) return now;
    last = std::move(now);
  }
  return {};
}

// The still screen of the tests below (a run-time error's report, waiting for its key) in a window
// at `scale`, its screenshot written to `shot_path` at the end; `pid` gets the program's id.
std::future<ProgramRun> start_still_screen(const Weston& weston, int scale,
                                           const std::string& shot_path, std::atomic<pid_t>& pid) {
  return start_program(weston,
                       {"--scale=" + std::to_string(scale), "--rows=20", "--clock=12:00:00.47",
                        "--screenshot=" + shot_path, "hello"},
                       Handle::null_device, &pid);
}

// A still screen (a run-time error's report, waiting for its key) on weston's output against the
// program's own screenshot of the same run: each plane pixel a 2 x 2 block, colour for colour,
// under a title bar that the window draws itself, since weston draws none.
TEST_F(WaylandWindowShown, AStillScreenIsShownPixelForPixelUnderATitleBar) {
  Weston weston(Backend::x11);
  ASSERT_TRUE(weston.started());
  ASSERT_TRUE(weston.output_found());
  ScratchFolder folder;
  const std::string shot_path = folder.path("screen.png");
  std::atomic<pid_t> pid = 0;
  auto run = start_still_screen(weston, 2, shot_path, pid);
  const Picture shown = settled_output(weston);
  end_by_key(weston, run, pid, "x");
  const ProgramRun ended = run.get();
  ASSERT_EQ(ended.exit_code, 0) << ended.standard_error;
  ASSERT_EQ(shown.width, OUTPUT_WIDTH);
  const Picture screen = read_png(shot_path);
  ASSERT_EQ(screen.width, FRAME_WIDTH);
  ASSERT_EQ(screen.height, FRAME_HEIGHT);
  const auto at = find_within(shown, enlarged(screen, 2));
  ASSERT_TRUE(at) << "the frame is not on weston's output pixel for pixel";
  // The title bar: drawn right above the picture, where the background would be otherwise.
  const auto [left, top] = *at;
  ASSERT_GE(top, 20);
  int background = 0;
  for (int x = left; x < left + 2 * FRAME_WIDTH; ++x)
    background += shown.at(x, top - 10) == BACKGROUND;
  EXPECT_EQ(background, 0);
}

// The still screen again, at scale 1: F11 makes the window the whole output, where the picture
// stands at the largest whole scale in the middle of black; the title bar's close button ends the
// run in order, with the screenshot written. Where the close button is, is known from the first
// run's screenshot, found on the output of the second.
TEST_F(WaylandWindowShown, FullScreenFillsTheOutputAndTheCloseButtonEndsInOrder) {
  Picture screen;
  for (const bool full_screen : {true, false}) {
    SCOPED_TRACE(full_screen ? "full_screen" : "close_button");
    for (int attempt = 1;; ++attempt) {
      Weston weston(Backend::x11);
      ASSERT_TRUE(weston.started());
      ASSERT_TRUE(weston.output_found());
      ScratchFolder folder;
      const std::string shot_path = folder.path("screen.png");
      std::atomic<pid_t> pid = 0;
      auto run = start_still_screen(weston, 1, shot_path, pid);
      const Picture windowed = settled_output(weston);
      Picture whole_output;
      if (full_screen) {
        weston.key("F11");
        whole_output = settled_output(weston, windowed);
        end_by_key(weston, run, pid, "x");
        // An F11 that weston delivered nowhere (see type_until_ended) leaves the output as it was:
        // then the run is made again on a fresh weston, as a key is in the test below.
        if (whole_output.width == 0 && attempt < 3) {
          run.wait();
          continue;
        }
      } else if (const auto at = find_within(windowed, screen)) {
        // The title bar's last button, at its right end above the picture.
        weston.click(at->first + FRAME_WIDTH - 15, at->second - 12);
      } else {
        ADD_FAILURE() << "the frame is not on weston's output pixel for pixel";
        weston.key("x");
      }
      const ProgramRun ended = run.get();
      ASSERT_EQ(ended.exit_code, 0) << "signal " << ended.signal << ": " << ended.standard_error;
      const Picture shot = read_png(shot_path);
      ASSERT_EQ(shot.width, FRAME_WIDTH);
      if (!full_screen) {
        EXPECT_EQ(shot, screen);
        break;
      }
      screen = shot;
      ASSERT_EQ(whole_output.width, OUTPUT_WIDTH);
      const Picture expected = enlarged(screen, 2);
      const int left = (OUTPUT_WIDTH - expected.width) / 2;
      const int top = (OUTPUT_HEIGHT - expected.height) / 2;
      int differing = 0;
      for (int y = 0; y < OUTPUT_HEIGHT; ++y) {
        for (int x = 0; x < OUTPUT_WIDTH; ++x) {
          const bool inside =
              x >= left && x < left + expected.width && y >= top && y < top + expected.height;
          differing += whole_output.at(x, y) != (inside ? expected.at(x - left, y - top) : 0u);
        }
      }
      EXPECT_EQ(differing, 0);
      break;
    }
  }
}

// Keys typed into weston reach the window: any key a fresh cycle, q the end in order. The message
// rings the bell on every pass.
TEST_F(WaylandWindowShown, AKeyRestartsQEndsAndTheOutputsAreWritten) {
  // A restart by chance before "q" would leave three cycles; it is rare, and then the run is
  // made again.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    Weston weston(Backend::x11);
    ASSERT_TRUE(weston.started());
    ASSERT_TRUE(weston.output_found());
    ScratchFolder folder;
    const std::string dump_path = folder.path("state.txt");
    const std::string shot_path = folder.path("screen.png");
    auto run = start_program(
        weston, {"--clock=12:00:00.50,07:30:12.34", "--stats", "--dump-state=" + dump_path,
                 "--screenshot=" + shot_path, "@3", "hello\a"});
    const auto deadline = Clock::now() + std::chrono::seconds(WAIT_SECONDS);
    while (!window_shown(weston.capture()) && Clock::now() < deadline) {
      std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(1s);  // into the message phase, where keys are read
    weston.key("ctrl+c");             // a key like any other: a fresh cycle
    std::this_thread::sleep_for(1s);
    type_until_ended(weston, run, "q");
    const ProgramRun ended = run.get();
    ASSERT_EQ(ended.exit_code, 0) << ended.standard_error;
    const int cycles = cycles_in(ended.standard_error);
    // A key that weston dropped leaves one cycle: then too the run is made again.
    if (cycles != 2 && attempt < 3) continue;
    EXPECT_EQ(cycles, 2) << ended.standard_error;
    // The bell rang on every pass; without a sound device it says nothing: only the counts.
    EXPECT_TRUE(ended.standard_error.starts_with("velumo: cycles")) << ended.standard_error;
    EXPECT_NO_THROW(parse_state_dump(read_file(dump_path)));
    EXPECT_EQ(read_png(shot_path).width, FRAME_WIDTH);
    return;
  }
}

#endif  // VELUMO_TEST_X11

// A compositor without input devices offers no seat, on which the video library's Wayland driver
// would crash: the program says so in one line, asked for a window or left to choose (then with
// nowhere else to show the screen).
TEST_F(WaylandWindow, ACompositorWithoutASeatIsRefusedInOneLine) {
  Weston weston(Backend::headless);
  ASSERT_TRUE(weston.started());
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> driver;  // SDL_VIDEODRIVER
    int exit_code;
  };
  const Case cases[] = {
      {"window", {"--display=window"}, std::nullopt, 2},
      {"window_with_wayland_asked_for", {"--display=window"}, "wayland", 2},
      {"automatic", {}, std::nullopt, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.input = "q";
    options.time_limit_seconds = 30;
    options.environment = weston.program_environment();
    options.environment.emplace_back("SDL_VIDEODRIVER", c.driver);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--clock=12:00:00.50", "hello"});
    const ProgramRun run = run_velumo(arguments, options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.standard_error;
    if (c.exit_code == 2) {
      EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
          << run.standard_error;
      EXPECT_NE(run.standard_error.find("no seat"), std::string::npos) << run.standard_error;
    } else {
      EXPECT_EQ(run.standard_error, "");
    }
  }
}

}  // namespace
}  // namespace velumo::testing
