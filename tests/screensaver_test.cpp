// The program as a screensaver runs it: drawing in an X window that it did not make, handed over
// by --window-id, XSCREENSAVER_WINDOW or --root, at whatever size that window has, until SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/program_runner.hpp"
#include "support/real_window_test.hpp"
#include "support/virtual_display.hpp"

#if VELUMO_TEST_X11
#include <X11/Xlib.h>
#endif

namespace velumo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using Screensaver = RealWindowTest;

#if VELUMO_TEST_X11

// The test's own connection, which owns the window it makes: the window lives as long as it.
class XConnection {
 public:
  explicit XConnection(const std::string& display) : x_(XOpenDisplay(display.c_str())) {}
  ~XConnection() {
    if (x_) XCloseDisplay(x_);
  }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  bool open() const { return x_ != nullptr; }
  Window root() const { return DefaultRootWindow(x_); }

  // The events that any client asks for on the window.
  long selected_events(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(x_, window, &attributes);
    return attributes.all_event_masks;
  }

  // A mapped top-level window, black, as a screensaver makes one for each monitor.
  Window make_window(int width, int height) {
    const int screen = DefaultScreen(x_);
    const Window window = XCreateSimpleWindow(x_, root(), 0, 0, static_cast<unsigned>(width),
                                              static_cast<unsigned>(height), 0,
                                              BlackPixel(x_, screen), BlackPixel(x_, screen));
    XMapWindow(x_, window);
    XSync(x_, False);
    return window;
  }

 private:
  Display* x_;
};

// Where the picture stands in a window of that size: as large as fits at its aspect, centred,
// the rest black bars (the same sums as SDL's logical size without whole scales).
struct Placement {
  double scale = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

Placement placement(int window_width, int window_height) {
  Placement p;
  if (window_width * 400 < window_height * 640) {
    p.scale = window_width / 640.0;
    p.width = window_width;
    p.height = static_cast<int>(400 * p.scale);
    p.y = (window_height - p.height) / 2;
  } else {
    p.scale = window_height / 400.0;
    p.height = window_height;
    p.width = static_cast<int>(640 * p.scale);
    p.x = (window_width - p.width) / 2;
  }
  return p;
}

// The window against the program's own screenshot of its last state (testing::expect_shows):
// each plane pixel looked at in the middle of the area it covers, and nothing lit in the bars.
void expect_shows(const Picture& window, const Picture& screen, int message_row) {
  const Placement p = placement(window.width, window.height);
  const auto shown_x = [&](int x) { return p.x + static_cast<int>((x + 0.5) * p.scale); };
  const auto shown_y = [&](int y) { return p.y + static_cast<int>((y + 0.5) * p.scale); };
  testing::expect_shows(screen, message_row, [&](int x, int y) {
    return lit(window.at(shown_x(x), shown_y(y))) == lit(screen.at(x, y));
  });

  int lit_in_bars = 0;
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const bool in_picture = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
      lit_in_bars += !in_picture && lit(window.at(x, y));
    }
  }
  EXPECT_EQ(lit_in_bars, 0);
}

enum class Given { option, environment, root };

struct HandOver {
  const char* name;
  Given given;
  int width, height;  // of the window the test makes; none for the root window (1600 x 1200)
};

TEST_F(Screensaver, TheWindowHandedOverShowsTheStateUntilSigterm) {
  const HandOver cases[] = {
      // A whole scale, with bars above and below.
      {"window_id_option", Given::option, 1280, 880},
      // Scale 1.5, bars at the sides. The screensaver passes --root as well; its window wins.
      {"screensaver_environment", Given::environment, 1000, 600},
      // Scale 2.5 on the root window itself.
      {"root_window", Given::root, 0, 0},
  };
  for (const HandOver& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh cycle by chance between the look at the window and the end would leave nothing to
    // compare with; it is rare (odds 35000 a pass), and then the run is made again.
    for (int attempt = 1; attempt <= 3; ++attempt) {
      VirtualDisplay display;
      ASSERT_FALSE(display.name().empty());
      XConnection x(display.name());
      ASSERT_TRUE(x.open());
      const Window window = c.given == Given::root ? x.root() : x.make_window(c.width, c.height);

      ScratchFolder folder;
      const std::string dump_path = folder.path("state.txt");
      const std::string shot_path = folder.path("screen.png");
      std::vector<std::string> arguments = {"--clock=12:00:00.50", "--stats",
                                            "--dump-state=" + dump_path,
                                            "--screenshot=" + shot_path};
      RunOptions options;
      options.input_handle = Handle::null_device;
      options.time_limit_seconds = 90;
      options.environment = {{"DISPLAY", display.name()},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"XSCREENSAVER_WINDOW", std::nullopt}};
      switch (c.given) {
        case Given::option:
          arguments.push_back("--window-id=" + std::to_string(window));
          break;
        case Given::environment: {
          char hex[32];
          std::snprintf(hex, sizeof hex, "0x%lx", window);
          options.environment.back().second = hex;
          arguments.push_back("--root");
          break;
        }
        case Given::root:
          arguments.push_back("--root");
          break;
      }
      arguments.insert(arguments.end(), {"@3", "hello"});
      std::promise<pid_t> started;
      std::future<pid_t> pid = started.get_future();
      options.on_start = [&started](pid_t child) { started.set_value(child); };
      auto run = std::async(std::launch::async,
                            [&arguments, &options] { return run_velumo(arguments, options); });

      Picture shown;
      for (const auto deadline = Clock::now() + std::chrono::seconds(WINDOW_WAIT_SECONDS);
           Clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
        shown = capture_window(display.name(), window);
        if (std::any_of(shown.pixels.begin(), shown.pixels.end(), lit)) break;
      }
      // Long enough for the scatter to have drawn all its figures at speed 1.
      std::this_thread::sleep_for(3s);
      shown = capture_window(display.name(), window);
      // The window's keys and pointer are the screensaver's: a second client asking for button
      // presses there would even be refused by the server.
      const long selected = x.selected_events(window);
      kill(pid.get(), SIGTERM);
      const ProgramRun ended = run.get();

      ASSERT_EQ(ended.exit_code, 0) << ended.standard_error;
      if (c.given == Given::root) {
        // Nothing of the last frame is left on the desktop's background.
        const Picture after = capture_window(display.name(), window);
        ASSERT_EQ(after.width, 1600);
        EXPECT_TRUE(std::none_of(after.pixels.begin(), after.pixels.end(), lit));
      } else {
        EXPECT_EQ(selected & (KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask),
                  0)
            << std::hex << selected;
      }
      const int cycles = cycles_in(ended.standard_error);
      if (cycles > 1 && attempt < 3) continue;
      EXPECT_EQ(cycles, 1) << ended.standard_error;
      const StateDump dump = parse_state_dump(read_file(dump_path));
      // An L of HELLO: the star, which runs along the message's row, covers one cell at a time.
      const int message_row = dump.first_row_with("s4c:");
      ASSERT_NE(message_row, 0);
      EXPECT_GT(256000 - dump.pixel_counts().at(0), 13 * 5);  // figures to compare
      const Picture expected_size =
          c.given == Given::root ? Picture{1600, 1200, {}} : Picture{c.width, c.height, {}};
      ASSERT_EQ(shown.width, expected_size.width);
      ASSERT_EQ(shown.height, expected_size.height);
      expect_shows(shown, read_png(shot_path), message_row);
      break;
    }
  }
}

struct UnusableWindow {
  const char* name;
  std::vector<std::string> arguments;
  const char* environment;  // XSCREENSAVER_WINDOW, or none
  const char* said;         // part of the one line on standard error
};

TEST_F(Screensaver, AWindowThatCannotBeHadIsAUsageError) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().empty());
  const UnusableWindow cases[] = {
      {"not_a_number", {"--window-id=window"}, nullptr, "\"window\" is not a window id"},
      {"zero", {"--window-id=0"}, nullptr, "\"0\" is not a window id"},
      {"beyond_32_bits", {"--window-id=0x100000000"}, nullptr, "is not a window id"},
      {"no_such_window", {"--window-id=0x7fffff01"}, nullptr, "no X window"},
      {"environment_not_a_number", {}, "0xnope", "XSCREENSAVER_WINDOW"},
      {"environment_no_such_window", {"--root"}, "123456789", "no X window 123456789"},
  };
  for (const UnusableWindow& c : cases) {
    RunOptions options;
    options.input_handle = Handle::null_device;
    options.environment = {
        {"DISPLAY", display.name()},
        {"WAYLAND_DISPLAY", std::nullopt},
        {"XSCREENSAVER_WINDOW",
         c.environment ? std::optional<std::string>(c.environment) : std::nullopt}};
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("hello");
    const ProgramRun run = run_velumo(arguments, options);
    EXPECT_EQ(run.exit_code, 2) << c.name;
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
        << c.name << ": " << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.said), std::string::npos)
        << c.name << ": " << run.standard_error;
  }
}

#endif  // VELUMO_TEST_X11

}  // namespace
}  // namespace velumo::testing
