// The real program in a real window: a virtual X server of its own for each test, keys sent as a
// user's would be, and the window's picture read back from the server.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/window/picture_map.hpp"
#include "support/program_runner.hpp"
#include "support/real_window_test.hpp"
#include "support/virtual_display.hpp"

#if VELUMO_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace velumo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One run of the program in a window on a display of its own, and what a user does to it.
class WindowSession {
 public:
  WindowSession() {
    environment_ = {{"DISPLAY", display_.name()},
                    {"WAYLAND_DISPLAY", std::nullopt},
                    {"HOME", folder.path("home")},
                    {"XDG_CONFIG_HOME", folder.path("home/.config")},
                    {"XDG_PICTURES_DIR", std::nullopt}};
    std::filesystem::create_directories(folder.path("home/.config"));
  }

  // A program still running when a test has failed ends with its display, not at its time limit.
  ~WindowSession() { display_.stop(); }

  bool display_started() const { return !display_.name().empty(); }
  bool start_window_manager() { return display_.start_window_manager(); }

  // What the program finds in its environment besides the display (before start()).
  void set_environment(const std::string& name, const std::string& value) {
    environment_.emplace_back(name, value);
  }

  // Starts the program; keys come from the window, so standard input is the console's, unless
  // it is a pipe: one that stays open and never gives a byte.
  void start(std::vector<std::string> arguments, Handle output = Handle::pipe,
             Handle input = Handle::null_device) {
    arguments.insert(arguments.begin(), "--display=window");
    RunOptions options;
    options.input_handle = input;
    options.hold_input_open = input == Handle::pipe;
    options.output_handle = output;
    options.time_limit_seconds = 90;
    options.environment = environment_;
    run_ = std::async(std::launch::async,
                      [arguments, options] { return run_velumo(arguments, options); });
  }

  // The program's window, once it is shown; empty when none came.
  std::string window() {
    // xdotool gives up at once, with nothing found, when a window it is looking at goes away
    // under it, as windows do while the program's window is being made: it looks again.
    const auto deadline = Clock::now() + std::chrono::seconds(WINDOW_WAIT_SECONDS);
    while (window_.empty() && Clock::now() < deadline) {
      const std::string found =
          tool({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^velumo$"});
      window_ = found.substr(0, found.find('\n'));
      if (window_.empty()) std::this_thread::sleep_for(100ms);
    }
    return window_;
  }

  // A key as the user types it (xdotool's names: "q", "ctrl+c", "Escape", "F12").
  void key(const std::string& name) {
    tool({"xdotool", "windowfocus", "--sync", window()});
    tool({"xdotool", "key", name});
  }

  // The window made this size, as a user dragging its edge would; moved to the screen's corner
  // first, so that all of it stays on the screen to be read back.
  void resize(int width, int height) {
    tool({"xdotool", "windowmove", "--sync", window(), "0", "0"});
    tool({"xdotool", "windowsize", "--sync", window(), std::to_string(width),
          std::to_string(height)});
  }

  int program_pid() { return std::atoi(tool({"xdotool", "getwindowpid", window()}).c_str()); }

  ProgramRun finish() { return run_.get(); }

  // What the program said when no window came: its display is taken away so that it ends.
  std::string why_no_window() {
    display_.stop();
    const ProgramRun run = run_.get();
    return "exit " + std::to_string(run.exit_code) + ": " + run.standard_error;
  }
  void stop_display() { display_.stop(); }
  void kill_display() { display_.kill_now(); }

#if VELUMO_TEST_X11
  Picture capture() {
    return capture_window(display_.name(), std::stoul(window()));
  }

  // What the window manager sends when the window's close button is pressed.
  void press_close_button() {
    ASSERT_TRUE(testing::press_close_button(display_.name(), std::stoul(window())));
  }

  // Another client destroys the window, as `xdotool windowclose` does.
  void destroy_window() {
    Display* x = XOpenDisplay(display_.name().c_str());
    ASSERT_NE(x, nullptr);
    XDestroyWindow(x, std::stoul(window()));
    XCloseDisplay(x);
  }

  // The window's picture once it has stayed the same for a while.
  // Nothing when it never settles within the bound; then why_unsettled() tells what was seen.
  Picture settled_picture() {
    Picture last = capture();
    int looks = 0, changes = 0, unread = 0;
    bool drawn = false;
    const auto deadline = Clock::now() + std::chrono::seconds(WINDOW_WAIT_SECONDS);
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(300ms);
      Picture now = capture();
      ++looks;
      unread += now.width == 0;
      drawn = std::any_of(now.pixels.begin(), now.pixels.end(), lit);
      if (now == last && drawn) return now;
      changes += !(now == last);
      last = std::move(now);
    }
    why_unsettled_ = std::to_string(looks) + " looks: " + std::to_string(unread) + " unread, " +
                     std::to_string(changes) + " changed from the one before, the last " +
                     std::to_string(last.width) + " x " + std::to_string(last.height) +
                     (drawn ? ", drawn" : ", all black");
    return {};
  }
  const std::string& why_unsettled() const {
    return why_unsettled_;
  }
#endif

  ScratchFolder folder;

 private:
  std::string tool(const std::vector<std::string>& command) {
    RunOptions options;
    options.input_handle = Handle::null_device;
    options.time_limit_seconds = WINDOW_WAIT_SECONDS;
    options.environment = environment_;
    return run_command(command, options).standard_output;
  }

  VirtualDisplay display_;
  EnvironmentChanges environment_;
  std::future<ProgramRun> run_;
  std::string window_;
  std::string why_unsettled_;
};

// What a window of `size` shows of the screenshot `screen` through `map`: the window's own
// drawing of that frame, every pixel of it.
std::vector<std::uint32_t> window_picture_of(const Picture& screen, const PictureMap& map,
                                             PixelSize size) {
  Frame frame;
  frame.pixels = screen.pixels;
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(size.width) * size.height, 0);
  paint_picture(frame, map, {0, 0, FRAME_WIDTH, FRAME_HEIGHT}, picture.data(), size.width * 4);
  return picture;
}

using RealWindow = RealWindowTest;

#if VELUMO_TEST_X11

// The window at scale 2 against the program's own screenshot of its last state
// (testing::expect_shows): every plane pixel a 2 x 2 block.
void expect_shows(const Picture& window, const Picture& screen, int message_row) {
  ASSERT_EQ(window.width, 1280);
  ASSERT_EQ(window.height, 800);
  testing::expect_shows(screen, message_row, [&](int x, int y) {
    bool same = true;
    for (int block = 0; block < 4; ++block) {
      same = same && lit(window.at(2 * x + block % 2, 2 * y + block / 2)) == lit(screen.at(x, y));
    }
    return same;
  });
}

// Whether two looks at the window at scale 2 show the same lit pixels outside the message's row:
// in the message phase only colours change there, while a scatter adds figures.
bool same_figures(const Picture& earlier, const Picture& later, int message_row) {
  if (earlier.width != 1280 || later.width != 1280) return false;  // a look that read nothing
  return differing_cells(message_row,
                         [&](int x, int y) {
                           bool same = true;
                           for (int block = 0; block < 4; ++block) {
                             const int wx = 2 * x + block % 2;
                             const int wy = 2 * y + block / 2;
                             same = same && lit(earlier.at(wx, wy)) == lit(later.at(wx, wy));
                           }
                           return same;
                         })
      .elsewhere.empty();
}

TEST_F(RealWindow, AKeyRestartsQEndsAndTheWindowShowsTheState) {
  // Some runs leave nothing to compare, and then the run is made again: a restart by chance
  // between the look at the window and "q" (odds 35000 a pass), a second cycle of only a few
  // figures, and a machine so busy that the second cycle is still scattering when the window is
  // looked at.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    WindowSession session;
    ASSERT_TRUE(session.display_started());
    const std::string dump_path = session.folder.path("state.txt");
    const std::string shot_path = session.folder.path("screen.png");
    session.start({"--scale=2", "--clock=12:00:00.50,07:30:12.34", "--stats",
                   "--dump-state=" + dump_path, "--screenshot=" + shot_path, "@3", "hello"});
    ASSERT_NE(session.window(), "") << "no window appeared; " << session.why_no_window();
    session.key("ctrl+c");  // a key like any other: a fresh cycle, not a break
    // Long enough for the second cycle to have scattered all its figures at speed 1.
    std::this_thread::sleep_for(3s);
    const Picture earlier = session.capture();
    std::this_thread::sleep_for(1s);
    const Picture shown = session.capture();
    session.key("q");
    const ProgramRun run = session.finish();

    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    const int cycles = cycles_in(run.standard_error);
    if (cycles > 2 && attempt < 3) continue;
    EXPECT_EQ(cycles, 2) << run.standard_error;
    const StateDump dump = parse_state_dump(read_file(dump_path));
    // An L of HELLO: the star, which runs along the message's row, covers one cell at a time.
    const int message_row = dump.first_row_with("s4c:");
    ASSERT_NE(message_row, 0) << run.standard_error;
    // Something to compare: the second cycle's scatter (at least a few figures of 13 points). Its
    // random sequence goes on from the first cycle's passes, so now and then a figure reaches the
    // scatter's end row within the first few.
    const int figure_pixels = 256000 - dump.pixel_counts().at(0);
    if ((!same_figures(earlier, shown, message_row) || figure_pixels <= 13 * 5) && attempt < 3) {
      continue;
    }
    EXPECT_GT(figure_pixels, 13 * 5);
    expect_shows(shown, read_png(shot_path), message_row);
    return;
  }
}

TEST_F(RealWindow, ARunTimeErrorIsReportedInTheWindowAndWaitsForAKey) {
  WindowSession session;
  ASSERT_TRUE(session.display_started());
  std::ofstream(session.folder.path("home/.config/user-dirs.dirs"))
      << "XDG_PICTURES_DIR=\"$HOME/写真\"\n";
  const std::string shot_path = session.folder.path("screen.png");
  // Both standard handles are the console, so the report goes on the screen, then the prompt.
  // Eight colours, and the first pass sets a palette entry above 7: error 5.
  session.start({"--scale=2", "--colours=8", "--clock=12:00:00.50", "--screenshot=" + shot_path,
                 "@3", "hello"},
                Handle::null_device);
  ASSERT_NE(session.window(), "") << "no window appeared; " << session.why_no_window();
  const Picture waiting = session.settled_picture();

  // F12 is the window's own: it saves the picture and leaves the prompt waiting.
  session.key("F12");
  const std::filesystem::path pictures = session.folder.path("home/写真");
  std::vector<std::filesystem::path> saved;
  for (const auto deadline = Clock::now() + std::chrono::seconds(WINDOW_WAIT_SECONDS);
       saved.empty() && Clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(pictures, ignored)) {
      saved.push_back(entry.path());
    }
  }
  const Picture still_waiting = session.capture();
  session.key("x");
  const ProgramRun run = session.finish();

  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  // The window is gone by the end, so the report is repeated on standard error.
  EXPECT_NE(run.standard_error.find("引数が許される範囲ではありません(ERR=5)"), std::string::npos)
      << run.standard_error;
  const Picture screen = read_png(shot_path);
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(waiting.width, 1280);
  ASSERT_EQ(waiting.height, 800);
  // Report and prompt as the state has them, colour for colour, each pixel a 2 x 2 block.
  int differing = 0;
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1280; ++x) differing += waiting.at(x, y) != screen.at(x / 2, y / 2);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(still_waiting, waiting);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].filename().string().starts_with("velumo-")) << saved[0];
  EXPECT_EQ(read_png(saved[0].string()), screen);
}

// A still screen (a run-time error's report, waiting for its key) against the program's own
// screenshot drawn at the window's size: pixel for pixel, in the 4:3 look, in a window the user has
// made larger (the picture at the whole scale that fits, with black bars), in full screen and back
// on a server with no window manager, at a scale too large for the screen, and filled.
TEST_F(RealWindow, AStillScreenIsShownPixelForPixelAtAnySize) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    void (*act)(WindowSession&);  // once the first picture is shown; nullptr: nothing
    Aspect aspect;
    PictureFit fit;
    PixelSize window;  // the test's servers are 1600 x 1200
    const char* warning;
    bool managed = false;  // with a window manager; without one by default
  };
  const Case cases[] = {
      {"four_to_three_at_scale_2",
       {"--aspect=4:3", "--scale=2"},
       nullptr,
       Aspect::four_to_three,
       PictureFit::whole_scale,
       {1280, 960},
       ""},
      {"made_larger",
       {"--scale=1"},
       [](WindowSession& s) { s.resize(1400, 900); },
       Aspect::square,
       PictureFit::whole_scale,
       {1400, 900},
       ""},
      {"full_screen",
       {"--fullscreen"},
       nullptr,
       Aspect::square,
       PictureFit::whole_scale,
       {1600, 1200},
       ""},
      {"full_screen_and_back_by_f11",
       {"--fullscreen"},
       [](WindowSession& s) { s.key("F11"); },
       Aspect::square,
       PictureFit::whole_scale,
       {1280, 800},
       ""},
      {"into_full_screen_by_alt_enter",
       {"--scale=1"},
       [](WindowSession& s) { s.key("alt+Return"); },
       Aspect::square,
       PictureFit::whole_scale,
       {1600, 1200},
       ""},
      {"scale_too_large_for_the_screen",
       {"--scale=3"},
       nullptr,
       Aspect::square,
       PictureFit::whole_scale,
       {1280, 800},
       "velumo: warning: --scale=3 does not fit the screen (1600x1200 free): scale 2\n"},
      // The desktop less room for a window's frame, 1568 x 1136, at the picture's shape.
      {"filled", {"--scale=fill"}, nullptr, Aspect::square, PictureFit::smooth, {1568, 980}, ""},
      {"filled_four_to_three_made_smaller",
       {"--scale=fill", "--aspect=4:3"},
       [](WindowSession& s) { s.resize(1000, 700); },
       Aspect::four_to_three,
       PictureFit::smooth,
       {1000, 700},
       ""},
      {"filled_full_screen",
       {"--scale=fill", "--fullscreen"},
       nullptr,
       Aspect::square,
       PictureFit::smooth,
       {1600, 1200},
       ""},
      {"full_screen_by_the_window_manager",
       {"--fullscreen"},
       nullptr,
       Aspect::square,
       PictureFit::whole_scale,
       {1600, 1200},
       "",
       true},
      {"back_from_the_window_managers_full_screen",
       {"--fullscreen"},
       [](WindowSession& s) { s.key("F11"); },
       Aspect::square,
       PictureFit::whole_scale,
       {1280, 800},
       "",
       true},
  };
  const bool window_manager_installed = on_path("openbox");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.managed && !window_manager_installed) {
      ADD_FAILURE() << "needs openbox (tools/install-dependencies installs it)";
      continue;
    }
    WindowSession session;
    ASSERT_TRUE(session.display_started());
    if (c.managed) {
      ASSERT_TRUE(session.start_window_manager());
    }
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(),
                     {"--colours=8", "--clock=12:00:00.50",
                      "--screenshot=" + session.folder.path("screen.png"), "@3", "hello"});
    session.start(arguments, Handle::null_device);
    ASSERT_NE(session.window(), "") << "no window appeared; " << session.why_no_window();
    const std::string shot_path = session.folder.path("screen.png");
    if (c.act) {
      session.settled_picture();
      c.act(session);
    }
    const Picture shown = session.settled_picture();
    session.key("x");
    const ProgramRun run = session.finish();
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    if (*c.warning) {
      EXPECT_TRUE(run.standard_error.starts_with(c.warning)) << run.standard_error;
    }

    const Picture screen = read_png(shot_path);
    ASSERT_EQ(screen.width, FRAME_WIDTH);
    ASSERT_EQ(screen.height, FRAME_HEIGHT);
    ASSERT_EQ(shown.width, c.window.width) << session.why_unsettled();
    ASSERT_EQ(shown.height, c.window.height);
    const std::vector<std::uint32_t> expected =
        window_picture_of(screen, PictureMap(c.aspect, c.window, c.fit), c.window);
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) differing += shown.pixels[i] != expected[i];
    EXPECT_EQ(differing, 0);
  }
}

// Where a renderer draws the window (here the GL that SDL_RENDER_DRIVER names; this server has
// no graphics hardware, so it is drawn by the processor), each frame sends only its changed parts
// into the renderer's texture, and for 4:3 enlarges only those again: the still screen after the
// whole run is the frame, as whole uploads of every frame would show it.
TEST_F(RealWindow, ARendererSentOnlyTheChangesShowsTheWholePicture) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    PixelSize window;
    Aspect aspect;
    int tolerance;  // per primary: GL's smooth step down mixes in its own rounding
  };
  const Case cases[] = {
      {"scale_1", {"--scale=1"}, {640, 400}, Aspect::square, 0},
      {"scale_2", {"--scale=2"}, {1280, 800}, Aspect::square, 0},
      {"four_to_three", {"--aspect=4:3", "--scale=1"}, {640, 480}, Aspect::four_to_three, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowSession session;
    ASSERT_TRUE(session.display_started());
    session.set_environment("SDL_RENDER_DRIVER", "opengl");
    // Under the sanitizers, as for the Wayland window: Mesa's GL compiles code that registers its
    // own unwind tables, so allocations are traced the fast way, and what the GL driver keeps for
    // the life of the process is no leak of the program's.
    for (const char* sanitizer : {"ASAN_OPTIONS", "LSAN_OPTIONS"}) {
      session.set_environment(sanitizer, "fast_unwind_on_malloc=1:detect_leaks=0");
    }
    const std::string shot_path = session.folder.path("screen.png");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--colours=8", "--clock=12:00:00.50",
                                       "--screenshot=" + shot_path, "@3", "hello"});
    session.start(arguments, Handle::null_device);
    ASSERT_NE(session.window(), "") << "no window appeared; " << session.why_no_window();
    const Picture shown = session.settled_picture();
    session.key("x");
    const ProgramRun run = session.finish();
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;

    const Picture screen = read_png(shot_path);
    ASSERT_EQ(screen.width, FRAME_WIDTH);
    ASSERT_EQ(shown.width, c.window.width) << session.why_unsettled();
    ASSERT_EQ(shown.height, c.window.height);
    const std::vector<std::uint32_t> expected = window_picture_of(
        screen, PictureMap(c.aspect, c.window, PictureFit::whole_scale), c.window);
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      for (const int shift : {0, 8, 16}) {
        const int a = static_cast<int>(shown.pixels[i] >> shift & 0xFF);
        const int b = static_cast<int>(expected[i] >> shift & 0xFF);
        if (std::abs(a - b) > c.tolerance) {
          ++differing;
          break;
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

struct EndCase {
  const char* name;
  void (*act)(WindowSession&);
};

TEST_F(RealWindow, EveryWayToEndEndsInOrder) {
  const EndCase cases[] = {
      {"q", [](WindowSession& s) { s.key("q"); }},
      {"shift_q", [](WindowSession& s) { s.key("shift+q"); }},
      {"escape", [](WindowSession& s) { s.key("Escape"); }},
      {"close_button", [](WindowSession& s) { s.press_close_button(); }},
      {"sigterm", [](WindowSession& s) { kill(s.program_pid(), SIGTERM); }},
      {"sighup", [](WindowSession& s) { kill(s.program_pid(), SIGHUP); }},
      {"display_gone", [](WindowSession& s) { s.stop_display(); }},
      {"display_killed", [](WindowSession& s) { s.kill_display(); }},
      {"window_destroyed_by_another_client", [](WindowSession& s) { s.destroy_window(); }},
  };
  for (const EndCase& c : cases) {
    WindowSession session;
    ASSERT_TRUE(session.display_started());
    const std::string dump_path = session.folder.path("state.txt");
    session.start({"--clock=12:00:00.50", "--dump-state=" + dump_path, "@3", "hello"});
    ASSERT_NE(session.window(), "")
        << c.name << ": no window appeared; " << session.why_no_window();
    std::this_thread::sleep_for(1s);  // into the message phase, where keys are read
    c.act(session);
    const ProgramRun run = session.finish();
    EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.standard_error;
    // The end sequence ran: the state it leaves was written.
    EXPECT_NO_THROW(parse_state_dump(read_file(dump_path))) << c.name;
  }
}

// The X server dying at any moment of the start-up, while the video system, the window or its
// renderer is being made: never a crash nor Xlib's exit, but the end in order with every output
// whole; or, when it died before the program first reached it, a usage error in one line.
TEST_F(RealWindow, TheDisplayDyingDuringTheStartEndsTheRunInOrder) {
  constexpr int TRIALS = 20;
  int ended_in_order = 0;
  for (int trial = 0; trial < TRIALS; ++trial) {
    const auto moment = std::chrono::milliseconds(trial * 300 / TRIALS);
    SCOPED_TRACE("killed " + std::to_string(moment.count()) + " ms after the start");
    WindowSession session;
    ASSERT_TRUE(session.display_started());
    // A display lost half-way through making the window leaves the video and GL libraries'
    // half-made state where it stands, by design: nothing of the display may be called again to
    // free it. The leak check of a sanitizer build has nothing to say about that.
    if (const char* leak_options = std::getenv("LSAN_OPTIONS")) {
      session.set_environment("LSAN_OPTIONS", std::string(leak_options) + ":detect_leaks=0");
    }
    const std::string dump_path = session.folder.path("state.txt");
    const std::string shot_path = session.folder.path("screen.png");
    const std::string gif_path = session.folder.path("run.gif");
    session.start({"--duration=3", "--dump-state=" + dump_path, "--screenshot=" + shot_path,
                   "--record=" + gif_path, "@3", "hello"});
    std::this_thread::sleep_for(moment);
    session.kill_display();
    const ProgramRun run = session.finish();
    ASSERT_EQ(run.signal, 0) << "crashed";
    ASSERT_NE(run.exit_code, 1) << "ended by Xlib: " << run.standard_error;
    if (run.exit_code == 2) {
      EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
          << run.standard_error;
      continue;
    }
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    ++ended_in_order;
    EXPECT_NO_THROW(parse_state_dump(read_file(dump_path)));
    EXPECT_EQ(read_png(shot_path).width, FRAME_WIDTH);
    const std::string gif = read_file(gif_path);
    ASSERT_FALSE(gif.empty());
    EXPECT_EQ(gif.back(), ';') << "the recording has no trailer";
  }
  // Most kills come once the program has reached the server.
  EXPECT_GE(ended_in_order, TRIALS / 2);
}

// Keys from a pipe that stays open and silent: the window goes on showing frames, and its close
// button and the duration end the run as ever.
TEST_F(RealWindow, KeysFromAnIdlePipeLeaveTheWindowRunning) {
  for (const bool closed_by_button : {false, true}) {
    SCOPED_TRACE(closed_by_button ? "close button" : "duration");
    WindowSession session;
    ASSERT_TRUE(session.display_started());
    const std::string dump_path = session.folder.path("state.txt");
    std::vector<std::string> arguments{"--stats", "--dump-state=" + dump_path, "@3", "hello"};
    if (!closed_by_button) arguments.insert(arguments.begin(), "--duration=3");
    session.start(arguments, Handle::pipe, Handle::pipe);
    ASSERT_NE(session.window(), "") << "no window appeared; " << session.why_no_window();
    if (closed_by_button) {
      std::this_thread::sleep_for(3s);
      session.press_close_button();
    }
    const ProgramRun run = session.finish();
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_NO_THROW(parse_state_dump(read_file(dump_path)));
    // A window held by the read stays at about 0.55 s of its time, with some 30 frames in all:
    // this one's time went on with real time, and frames with it.
    const auto number_after = [&](const std::string& label) {
      const auto at = run.standard_error.find(label);
      return at == std::string::npos ? -1.0
                                     : std::atof(run.standard_error.c_str() + at + label.size());
    };
    const double timeline = number_after("timeline ");
    EXPECT_GE(timeline, closed_by_button ? 1.5 : 3.0) << run.standard_error;
    EXPECT_GE(number_after("frames presented "), 15 * timeline) << run.standard_error;
    // The window sends a frame only where one changed, never more than are presented.
    EXPECT_GT(number_after("frames shown "), 0) << run.standard_error;
    EXPECT_LE(number_after("frames shown "), number_after("frames presented "))
        << run.standard_error;
  }
}

// The message rings the bell on every pass. This machine has no sound device: the bell must stay
// silent and say nothing, and the run goes on as ever.
TEST_F(RealWindow, TheBellWithoutASoundDeviceIsHarmless) {
  WindowSession session;
  ASSERT_TRUE(session.display_started());
  session.start({"--clock=12:00:00.50", "@3", "ring\a"});
  ASSERT_NE(session.window(), "") << "no window appeared; " << session.why_no_window();
  std::this_thread::sleep_for(1500ms);  // many passes of the message phase, each with a bell
  session.key("q");
  const ProgramRun run = session.finish();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.standard_error, "");
}

#endif  // VELUMO_TEST_X11

// No server answers at this display number: none of the tests' own servers ever takes it.
constexpr char GONE_DISPLAY[] = ":59999";

// Without a display that shows what is drawn a window is a usage error that names the display,
// and auto, with standard output no terminal, is one too unless --duration ends the run: SDL's
// drivers that draw into memory are never taken for a display, unless named for a window.
TEST(WindowDisplay, WithoutADisplayThatAnswersAWindowIsRefusedAndAutoNeverRunsUnseen) {
  struct Case {
    const char* name;
    EnvironmentChanges environment;
    std::vector<std::string> arguments;
    int exit_code;
    const char* named;  // in the error line
  };
  const EnvironmentChanges none_set{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  const EnvironmentChanges gone{{"DISPLAY", GONE_DISPLAY}, {"WAYLAND_DISPLAY", std::nullopt}};
  EnvironmentChanges gone_with_dummy = gone;
  gone_with_dummy.emplace_back("SDL_VIDEODRIVER", "dummy");
  EnvironmentChanges gone_with_offscreen = gone;
  gone_with_offscreen.emplace_back("SDL_VIDEODRIVER", "offscreen");
  // Drawn by the processor as on a server without graphics hardware: a GL renderer in memory
  // would load a GL driver of its own for nothing.
  gone_with_offscreen.emplace_back("SDL_RENDER_DRIVER", "software");
  const Case cases[] = {
      {"window_none_set", none_set, {"--display=window"}, 2, "DISPLAY"},
      {"window_gone", gone, {"--display=window"}, 2, "DISPLAY=\":59999\""},
      {"auto_none_set", none_set, {}, 2, "--display=none"},
      {"auto_gone", gone, {}, 2, "DISPLAY=\":59999\""},
      {"auto_gone_with_outputs_but_no_end", gone, {"--dump-state=/dev/null"}, 2, "--duration"},
      {"auto_gone_with_a_driver_that_shows_nothing", gone_with_dummy, {}, 2, "dummy"},
      {"auto_gone_ends_by_time", gone, {"--duration=5"}, 0, ""},
      {"window_in_memory_as_asked",
       gone_with_offscreen,
       {"--display=window", "--duration=1"},
       0,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.environment = c.environment;
    options.input = "x";  // keys from a pipe: no end of their own, the pipe may stay open
    options.time_limit_seconds = 30;
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--clock=12:00:00.50", "@3", "hello"});
    const ProgramRun run = run_velumo(arguments, options);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.standard_error;
    if (c.exit_code == 0) {
      EXPECT_EQ(run.standard_error, "");
      continue;
    }
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
        << run.standard_error;
    EXPECT_NE(run.standard_error.find(c.named), std::string::npos) << run.standard_error;
  }
}

}  // namespace
}  // namespace velumo::testing
