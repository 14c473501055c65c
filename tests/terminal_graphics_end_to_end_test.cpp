// The real program in real terminals that show pixels (xterm's sixels, kitty's images) on a
// virtual X server: a still screen read back from the terminal's window and held against the
// program's own screenshot of it, pixel for pixel, at 1x and 2x, with black round it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/pixel_terminal.hpp"
#include "support/program_runner.hpp"
#include "support/virtual_display.hpp"

namespace velumo::testing {
namespace {

#if VELUMO_TEST_X11

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 400;
// The terminals' own background, which must show nowhere near the picture.
constexpr std::uint32_t TERMINAL_COLOUR = 0x204060;

enum class Terminal { xterm, kitty };

struct Case {
  const char* name;
  Terminal terminal;
  int width, height;  // of the terminal's window, in pixels
  int scale;          // at which the picture must show
};

std::uint32_t exactly(std::uint32_t colour) {
  return colour;
}

std::string quoted(const std::string& word) {
  std::string out = "'";
  for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The command that opens the terminal with the program in it; the shell notes its status.
std::vector<std::string> terminal_command(const Case& c, const std::string& program) {
  if (c.terminal == Terminal::xterm) {
    // xterm's default font: 6 x 13 cells.
    return {"xterm",
            "-ti",
            "vt340",
            "-xrm",
            "XTerm*numColorRegisters: 256",
            "-xrm",
            "XTerm*maxGraphicSize: 1280x1024",
            "-bg",
            "#204060",
            "-fg",
            "white",
            "-geometry",
            std::to_string(c.width / 6) + "x" + std::to_string(c.height / 13),
            "-e",
            "sh",
            "-c",
            program};
  }
  return {"kitty",
          "--config",
          "NONE",
          "-o",
          "initial_window_width=" + std::to_string(c.width),
          "-o",
          "initial_window_height=" + std::to_string(c.height),
          "-o",
          "remember_window_size=no",
          "-o",
          "background=#204060",
          "-o",
          "window_padding_width=0",
          "-o",
          "font_size=10",
          "sh",
          "-c",
          program};
}

class TerminalWindow {
 public:
  explicit TerminalWindow(const Case& c) : case_(c) {}
  ~TerminalWindow() { display_.stop(); }

  bool start(const std::vector<std::string>& arguments) {
    if (display_.name().empty() || !display_.start_window_manager()) return false;
    std::string program = quoted(VELUMO_BINARY) + " --display=terminal";
    for (const std::string& argument : arguments) program += " " + quoted(argument);
    program +=
        " 2> " + quoted(folder.path("stderr")) + "; echo $? > " + quoted(folder.path("status"));
    RunOptions options;
    options.input_handle = Handle::null_device;
    options.time_limit_seconds = 90;
    options.environment = {{"DISPLAY", display_.name()},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"HOME", folder.path("")},
                           {"LIBGL_ALWAYS_SOFTWARE", "1"},
                           {"KITTY_CONFIG_DIRECTORY", folder.path("")}};
    const std::vector<std::string> command = terminal_command(case_, program);
    run_ = std::async(std::launch::async,
                      [command, options] { return run_command(command, options); });
    const std::string name = case_.terminal == Terminal::xterm ? "^xterm$" : "^kitty$";
    const auto deadline = Clock::now() + 30s;
    while (window_ == 0 && Clock::now() < deadline) {
      const std::string found =
          tool({"xdotool", "search", "--sync", "--onlyvisible", "--class", name});
      if (!found.empty()) window_ = std::stoul(found);
    }
    return window_ != 0;
  }

  // The window once it has shown the same lit picture for a second.
  Picture settled() const {
    Picture last;
    auto same_since = Clock::now();
    const auto deadline = Clock::now() + 40s;
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(200ms);
      const Picture now = capture_window(display_.name(), window_);
      if (now.width == 0 || !(now == last)) {
        last = now;
        same_since = Clock::now();
        continue;
      }
      int lit = 0;
      for (const std::uint32_t pixel : now.pixels) lit += pixel != 0 && pixel != TERMINAL_COLOUR;
      if (lit > 1000 && Clock::now() - same_since > 1s) return now;
    }
    return last;
  }

  // Types a key into the terminal until the program has ended; its exit status.
  int end_with_a_key() {
    const auto deadline = Clock::now() + 30s;
    while (!std::filesystem::exists(folder.path("status")) && Clock::now() < deadline) {
      tool({"xdotool", "windowactivate", "--sync", std::to_string(window_)});
      tool({"xdotool", "key", "x"});
      std::this_thread::sleep_for(500ms);
    }
    std::this_thread::sleep_for(200ms);
    if (run_.valid()) run_.wait_for(20s);
    return std::filesystem::exists(folder.path("status"))
               ? std::stoi(read_file(folder.path("status")))
               : -1;
  }

  ScratchFolder folder;

 private:
  std::string tool(const std::vector<std::string>& command) const {
    RunOptions options;
    options.time_limit_seconds = 10;
    options.input_handle = Handle::null_device;
    options.environment = {{"DISPLAY", display_.name()}};
    std::string out = run_command(command, options).standard_output;
    const auto end = out.find('\n');
    return end == std::string::npos ? out : out.substr(0, end);
  }

  const Case case_;
  VirtualDisplay display_;
  unsigned long window_ = 0;
  std::future<ProgramRun> run_;
};

// Where `shot` at `scale` shows in `shown` with every pixel in the terminal's form of it.
std::optional<std::pair<int, int>> find_picture(const Picture& shown, const Picture& shot,
                                                int scale, std::uint32_t (*form)(std::uint32_t)) {
  const int width = FRAME_WIDTH * scale, height = FRAME_HEIGHT * scale;
  for (int top = 0; top + height <= shown.height; ++top) {
    for (int left = 0; left + width <= shown.width; ++left) {
      bool same = true;
      for (int y = 0; y < height && same; ++y) {
        for (int x = 0; x < width && same; ++x) {
          same = shown.at(left + x, top + y) == form(shot.at(x / scale, y / scale));
        }
      }
      if (same) return std::pair{left, top};
    }
  }
  return std::nullopt;
}

bool available(Terminal terminal) {
  return on_path("Xvfb") && on_path("xdotool") && on_path("openbox") &&
         on_path(terminal == Terminal::xterm ? "xterm" : "kitty");
}

// A run-time error's report and prompt: one still frame, until a key.
const std::vector<std::string> STILL_SCREEN{"--rows=20", "--clock=12:00:00.47"};

void check_still_screen(const Case& c) {
  SCOPED_TRACE(c.name);
  // Never skipped: tools/install-dependencies installs every one of these.
  ASSERT_TRUE(available(c.terminal)) << "needs Xvfb, xdotool, openbox, xterm and kitty";
  TerminalWindow window(c);
  const std::string shot_path = window.folder.path("screen.png");
  std::vector<std::string> arguments{c.terminal == Terminal::xterm ? "--terminal-mode=sixels"
                                                                   : "--terminal-mode=kitty"};
  arguments.insert(arguments.end(), STILL_SCREEN.begin(), STILL_SCREEN.end());
  arguments.insert(arguments.end(), {"--screenshot=" + shot_path, "hello"});
  ASSERT_TRUE(window.start(arguments)) << "no terminal window came";
  const Picture shown = window.settled();
  EXPECT_EQ(window.end_with_a_key(), 0) << read_file(window.folder.path("stderr"));
  const Picture shot = read_png(shot_path);
  ASSERT_EQ(shot.width, FRAME_WIDTH);
  ASSERT_GT(shown.width, 0);

  // Sixel colours are whole percentages: each of the machine's colours shows as the nearest.
  const auto form = c.terminal == Terminal::xterm ? as_sixel_colour : exactly;
  const auto at = find_picture(shown, shot, c.scale, form);
  if (!at) {
    ADD_FAILURE() << "the frame at " << c.scale
                  << "x is not in the terminal's window pixel for pixel";
    return;
  }
  // Round the picture, as far as the terminal's cells reach: black, not the terminal's colour.
  const auto [left, top] = *at;
  const int right = left + FRAME_WIDTH * c.scale, bottom = top + FRAME_HEIGHT * c.scale;
  int not_black = 0;
  for (int y = std::max(4, top - 12); y < std::min(shown.height - 4, bottom + 12); ++y) {
    for (int x = std::max(4, left - 12); x < std::min(shown.width - 4, right + 12); ++x) {
      if (x >= left && x < right && y >= top && y < bottom) continue;
      not_black += shown.at(x, y) != 0;
    }
  }
  EXPECT_EQ(not_black, 0) << "pixels round the picture that are not black";
}

TEST(TerminalEndToEnd, XtermShowsTheSixelPictureOfAStillScreenPixelForPixel) {
  const Case cases[] = {
      {"1x in a window of 720 x 442", Terminal::xterm, 720, 442, 1},
      {"1x, the last band reaching into the bottom row", Terminal::xterm, 648, 416, 1},
      // 2x fits the window and the graphics limit xterm is given here, but xterm's answer to the
      // question of its largest image is not asked for: the 1000 x 1000 assumed without it
      // leaves 1x, the largest whole scale that fits.
      {"2x would fit the window, not 1000 x 1000", Terminal::xterm, 1296, 832, 1},
  };
  for (const Case& c : cases) check_still_screen(c);
}

TEST(TerminalEndToEnd, KittyShowsTheImageOfAStillScreenPixelForPixel) {
  const Case cases[] = {
      {"1x", Terminal::kitty, 760, 500, 1},
      {"2x", Terminal::kitty, 1400, 900, 2},
  };
  for (const Case& c : cases) check_still_screen(c);
}

#endif

}  // namespace
}  // namespace velumo::testing
