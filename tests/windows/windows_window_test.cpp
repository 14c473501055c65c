// The Windows build's window and screensaver under Wine, on a virtual X server of the tests' own:
// the window's picture read back from the server against the program's own screenshot, keys and
// the mouse as a user's, the preview drawn into a window another program made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/window/picture_map.hpp"
#include "support/program_runner.hpp"
#include "support/virtual_display.hpp"

namespace velumo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int WAIT_SECONDS = 30;  // the bound on every wait for a window or a program's end

std::string windows_build() {
  const char* folder = std::getenv("VELUMO_WINDOWS_BUILD");
  return folder ? folder : "";
}

// One X server and one Wine prefix for every test here: Wine's desktop process stays with the
// display it first met, and the prefix's folders lead into the home it was made in, so the
// prefix is this run's own, made in a home of its own on this server and ended with it.
class WineOnXvfb : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<ScratchFolder>();
    std::filesystem::create_directories(home_->path("home"));
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
    const ProgramRun boot = run_command({"wineboot", "--init"}, options(120));
    ASSERT_EQ(boot.exit_code, 0) << boot.standard_error;
  }
  void TearDown() override {
    (void)run_command({"wineserver", "--kill"}, options(30));
    display_.reset();
    home_.reset();
  }

  static const std::string& display() { return display_->name(); }

  // Wine's environment: this display, this prefix, no debugging noise, and a home of the tests'
  // own, where the prefix's Pictures folder (F12's) leads.
  static RunOptions options(int time_limit_seconds) {
    RunOptions options;
    options.input_handle = Handle::null_device;
    options.output_handle = Handle::null_device;
    options.time_limit_seconds = time_limit_seconds;
    options.environment = {{"DISPLAY", display_ ? display_->name() : ""},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"WINEDEBUG", "-all"},
                           {"LC_ALL", "C.UTF-8"},
                           {"HOME", home_ ? home_->path("home") : ""},
                           {"WINEPREFIX", home_ ? home_->path("home/wine") : ""}};
    return options;
  }

 private:
  static inline std::unique_ptr<VirtualDisplay> display_;
  static inline std::unique_ptr<ScratchFolder> home_;
};

// A run of a Windows program under Wine on the tests' display, and what a user does to it.
class WineSession {
 public:
  // Standard output on the null device, as a console: a run-time error's report is then shown
  // in the window and waits for its key.
  void start(const std::string& program, const std::vector<std::string>& arguments,
             Handle output = Handle::null_device) {
    std::vector<std::string> command{"wine", windows_build() + "/" + program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    RunOptions options = WineOnXvfb::options(90);
    options.output_handle = output;
    run_ = std::async(std::launch::async,
                      [command, options] { return run_command(command, options); });
  }

  // The program's window named `name`, once it is shown; empty when none came.
  std::string window(const std::string& name = "^velumo$") {
    const auto deadline = Clock::now() + std::chrono::seconds(WAIT_SECONDS);
    while (window_.empty() && Clock::now() < deadline) {
      const std::string found = tool({"xdotool", "search", "--onlyvisible", "--name", name});
      window_ = found.substr(0, found.find('\n'));
      if (window_.empty()) std::this_thread::sleep_for(200ms);
    }
    return window_;
  }

  void key(const std::string& name) {
    tool({"xdotool", "windowfocus", "--sync", window()});
    tool({"xdotool", "key", name});
  }
  void type(const std::string& text) {
    tool({"xdotool", "windowfocus", "--sync", window()});
    tool({"xdotool", "type", text});
  }
  void move_mouse(int x, int y) {
    tool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
  }

  // What the window manager sends when the window's close button is pressed.
  void press_close_button() {
    ASSERT_TRUE(testing::press_close_button(WineOnXvfb::display(), std::stoul(window())));
  }

  Picture capture() { return capture_window(WineOnXvfb::display(), std::stoul(window())); }

  // The picture once two looks a little apart show the same, and something is drawn.
  Picture settled_picture() {
    Picture last = capture();
    const auto deadline = Clock::now() + std::chrono::seconds(WAIT_SECONDS);
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(500ms);
      Picture now = capture();
      const bool drawn = std::any_of(now.pixels.begin(), now.pixels.end(), lit);
      if (now == last && drawn) return now;
      last = std::move(now);
    }
    return {};
  }

  // Whether the program is still running after `wait`.
  bool still_running_after(std::chrono::milliseconds wait) {
    return run_.wait_for(wait) == std::future_status::timeout;
  }
  ProgramRun finish() { return run_.get(); }

  ScratchFolder folder;

 private:
  std::string tool(const std::vector<std::string>& command) {
    RunOptions options = WineOnXvfb::options(WAIT_SECONDS);
    options.output_handle = Handle::pipe;
    return run_command(command, options).standard_output;
  }

  std::future<ProgramRun> run_;
  std::string window_;
};

// A path of this system as the Windows program names it (Wine's Z: is the root).
std::string windows_path(const std::string& path) {
  return "Z:" + path;
}

// A still screen (a run-time error's report, waiting for its key) against the program's own
// screenshot drawn at the window's size: pixel for pixel at scale 1 and 2, in the 4:3 look, and
// full screen on the monitor and back.
TEST(WindowsWindow, AStillScreenIsShownPixelForPixel) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* act;  // a key once the first picture is shown; empty: none
    Aspect aspect;
    PixelSize window;  // the server is 1600 x 1200
  };
  const Case cases[] = {
      {"scale_1", {"--scale=1"}, "", Aspect::square, {640, 400}},
      {"scale_2", {"--scale=2"}, "", Aspect::square, {1280, 800}},
      {"four_to_three", {"--aspect=4:3", "--scale=1"}, "", Aspect::four_to_three, {640, 480}},
      {"four_to_three_at_scale_2",
       {"--aspect=4:3", "--scale=2"},
       "",
       Aspect::four_to_three,
       {1280, 960}},
      {"full_screen", {"--fullscreen"}, "", Aspect::square, {1600, 1200}},
      {"into_full_screen_by_f11", {"--scale=1"}, "F11", Aspect::square, {1600, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WineSession session;
    const std::string shot = session.folder.path("screen.png");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--colours=8", "--clock=12:00:00.50",
                                       "--screenshot=" + windows_path(shot), "@3", "hello"});
    session.start("velumo.exe", arguments);
    ASSERT_NE(session.window(), "") << "no window appeared";
    if (*c.act) {
      session.settled_picture();
      session.key(c.act);
      std::this_thread::sleep_for(1s);
    }
    const Picture shown = session.settled_picture();
    // F12 is the window's own: it saves the picture into the user's Pictures folder and leaves
    // the prompt waiting.
    if (&c == &cases[0]) session.key("F12");
    session.key("x");
    const ProgramRun run = session.finish();
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;

    const Picture screen = read_png(shot);
    if (&c == &cases[0]) {
      const std::string said = "velumo: screenshot saved as ";
      const std::size_t at = run.standard_error.find(said);
      ASSERT_NE(at, std::string::npos) << run.standard_error;
      const std::string saved = run.standard_error.substr(
          at + said.size(), run.standard_error.find('\n', at) - at - said.size());
      EXPECT_TRUE(saved.ends_with(".png")) << saved;
      RunOptions options = WineOnXvfb::options(WAIT_SECONDS);
      options.output_handle = Handle::pipe;
      std::string unix_path = run_command({"winepath", "-u", saved}, options).standard_output;
      unix_path = unix_path.substr(0, unix_path.find('\n'));
      EXPECT_EQ(read_png(unix_path), screen) << unix_path;
    }
    ASSERT_EQ(screen.width, FRAME_WIDTH);
    ASSERT_EQ(screen.height, FRAME_HEIGHT);
    ASSERT_EQ(shown.width, c.window.width);
    ASSERT_EQ(shown.height, c.window.height);
    Frame frame;
    frame.pixels = screen.pixels;
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(c.window.width) * c.window.height);
    paint_picture(frame, PictureMap(c.aspect, c.window, PictureFit::whole_scale),
                  {0, 0, FRAME_WIDTH, FRAME_HEIGHT}, expected.data(), c.window.width * 4);
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) differing += shown.pixels[i] != expected[i];
    EXPECT_EQ(differing, 0);
  }
}

// x starts a fresh cycle and q ends the program; the close button and Alt+F4 end it in order, its
// outputs whole. (A character off the keyboard's map, as xdotool types a Japanese one, never
// reaches a program under Wine, which reads the map once: the input method's path is not tried
// here.)
TEST(WindowsWindow, XRestartsQEndsAndClosingEndsInOrder) {
  {
    WineSession session;
    session.start("velumo.exe", {"--stats", "@3", "hello"});
    ASSERT_NE(session.window(), "") << "no window appeared";
    std::this_thread::sleep_for(2s);
    session.key("x");
    std::this_thread::sleep_for(2s);
    session.key("q");
    const ProgramRun run = session.finish();
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    // A fresh cycle may also come by chance (1 in 35000 a pass); x makes at least one.
    EXPECT_GE(cycles_in(run.standard_error), 2) << run.standard_error;
  }
  // Closed by its button or by Alt+F4, which the program never sees as a key (no fresh cycle).
  for (const bool by_button : {true, false}) {
    SCOPED_TRACE(by_button ? "close button" : "alt+F4");
    WineSession session;
    const std::string dump = session.folder.path("state.txt");
    // At this clock reading no fresh cycle comes by chance in the first 30 s.
    session.start("velumo.exe", {"--stats", "--clock=05:00:00.00",
                                 "--dump-state=" + windows_path(dump), "@3", "hello"});
    ASSERT_NE(session.window(), "") << "no window appeared";
    std::this_thread::sleep_for(2s);
    if (by_button) {
      session.press_close_button();
    } else {
      session.key("alt+F4");
    }
    const ProgramRun run = session.finish();
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(cycles_in(run.standard_error), 1) << run.standard_error;
    const std::string text = read_file(dump);
    EXPECT_TRUE(text.starts_with("VELUMO-STATE 1\n")) << text.substr(0, 100);
    EXPECT_TRUE(text.ends_with("\nend\n"));
  }
}

// /p draws into the window a settings dialog hands over (here a stand-in's box), filling it, and
// ends when that window goes. (Wine shows nothing one process draws in another's window, so the
// preview's pixels are not read back.)
TEST(WindowsScreensaver, ThePreviewFillsTheBoxGivenAndEndsWithIt) {
  WineSession dialog;
  const std::string handle_file = dialog.folder.path("handle");
  dialog.start("tests/preview-parent.exe", {"10", windows_path(handle_file)}, Handle::pipe);
  std::string handle;
  for (const auto deadline = Clock::now() + std::chrono::seconds(WAIT_SECONDS);
       handle.empty() && Clock::now() < deadline; std::this_thread::sleep_for(200ms)) {
    if (std::filesystem::exists(handle_file)) handle = read_file(handle_file);
  }
  ASSERT_FALSE(handle.empty()) << "the stand-in dialog made no box";
  handle = handle.substr(0, handle.find('\n'));
  WineSession preview;
  preview.start("velumo.scr", {"/p", handle});
  const ProgramRun shown = dialog.finish();
  EXPECT_NE(shown.standard_output.find("child velumo 152x112"), std::string::npos)
      << shown.standard_output;
  // The box went with the stand-in's window, before its program ended.
  const ProgramRun run = preview.finish();
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
}

// /s covers the monitor; the mouse resting (a move of a pixel or two) leaves it running, a real
// move ends it in order.
TEST(WindowsScreensaver, FullScreenEndsByARealMoveOfTheMouse) {
  WineSession session;
  session.move_mouse(800, 600);
  session.start("velumo.scr", {"/s"});
  ASSERT_NE(session.window(), "") << "no window appeared";
  // Figures scatter all the time there: the picture never settles.
  std::this_thread::sleep_for(2s);
  const Picture shown = session.capture();
  EXPECT_EQ(shown.width, 1600);
  EXPECT_EQ(shown.height, 1200);
  session.move_mouse(802, 601);
  EXPECT_TRUE(session.still_running_after(2s));
  session.move_mouse(900, 700);
  const ProgramRun run = session.finish();
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
}

// The settings dialog keeps what was typed into it for the user, and /s and /p run with what is
// kept: a message Shift-JIS cannot hold, put there by hand, is the one line of the run's refusal.
TEST(WindowsScreensaver, TheSettingsDialogsChoiceIsKeptAndRunWith) {
  const std::string key = "HKCU\\Software\\velumo\\Screensaver";
  {
    WineSession session;
    session.start("velumo.scr", {"/c"});
    ASSERT_NE(session.window("^velumo screensaver settings$"), "") << "no dialog appeared";
    session.key("Down");  // the preset list: from no preset to @0
    session.key("Tab");
    session.type("good night");
    session.key("Tab");
    session.key("ctrl+a");
    session.type("2.5");
    session.key("Return");
    const ProgramRun run = session.finish();
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  }
  RunOptions options = WineOnXvfb::options(WAIT_SECONDS);
  options.output_handle = Handle::pipe;
  const ProgramRun kept = run_command({"wine", "reg", "query", key}, options);
  EXPECT_NE(kept.standard_output.find("Preset    REG_SZ    @0"), std::string::npos)
      << kept.standard_output;
  EXPECT_NE(kept.standard_output.find("Message    REG_SZ    good night"), std::string::npos);
  EXPECT_NE(kept.standard_output.find("Speed    REG_SZ    2.5"), std::string::npos);

  ASSERT_EQ(run_command({"wine", "reg", "add", key, "/v", "Message", "/d", "price 5\u20ac", "/f"},
                        options)
                .exit_code,
            0);
  for (const char* form : {"/s", "/p"}) {
    SCOPED_TRACE(form);
    WineSession session;
    session.start("velumo.scr", form == std::string("/s") ? std::vector<std::string>{"/s"}
                                                          : std::vector<std::string>{"/p", "1"});
    const ProgramRun run = session.finish();
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(
        run.standard_error,
        "velumo: the message has a character that Shift-JIS cannot hold: U+20AC \"\u20ac\"\n");
  }
  (void)run_command({"wine", "reg", "delete", key, "/f"}, options);
}

// What the screensaver cannot do is one line and exit 2.
TEST(WindowsScreensaver, BadArgumentsAreOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    const char* line;
  };
  const Case cases[] = {
      {{"/p"}, "velumo: /p needs the preview window's handle: /p HWND\n"},
      {{"/p", "12345"}, "velumo: the preview window 12345 is not a window\n"},
      {{"/x"},
       "velumo: unknown screensaver argument \"/x\" (a screensaver takes /s, /p HWND or /c)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    WineSession session;
    session.start("velumo.scr", c.arguments);
    const ProgramRun run = session.finish();
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.standard_error, c.line);
  }
}

}  // namespace
}  // namespace velumo::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new velumo::testing::WineOnXvfb);
  return RUN_ALL_TESTS();
}
