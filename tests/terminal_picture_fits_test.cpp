// The picture in pixels fits the terminal it is shown in, in real terminals on a virtual X
// server: mlterm's sixels on cells of 10 x 19, 8 x 16 and 7 x 14 pixels, whose last band must not
// reach past the rows erased for it (nor scroll the screen), and xterm as a VT340 at 100 x 40,
// too small for the frame at 1x, which must show the whole frame reduced rather than its middle.
// The window is held against the program's own screenshot, pixel for pixel.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/terminal/picture_layout.hpp"
#include "support/pixel_terminal.hpp"
#include "support/program_runner.hpp"
#include "support/screen_without_a_display.hpp"
#include "support/virtual_display.hpp"

namespace velumo {
namespace {

#if VELUMO_TEST_X11

using namespace std::chrono_literals;
using testing::Picture;
using testing::shell_quoted;
using Clock = std::chrono::steady_clock;

// The terminals' own background: it shows nowhere, but where the last whole sixel band leaves
// part of the picture's last row of cells (mlterm fills that with it).
constexpr std::uint32_t TERMINAL_COLOUR = 0x204060;

struct Shown {
  Picture window;  // the terminal's window, once it shows the still screen
  Picture shot;    // the program's screenshot
  int status = -1;
};

// Where the frame shows in `window` at `width` x `height` (its nearest pixels where smaller than
// the frame), every pixel in the terminal's form of it: found from the first lit pixel.
std::optional<std::pair<int, int>> find_frame(const Picture& window, const Picture& shot, int width,
                                              int height, std::uint32_t (*form)(std::uint32_t)) {
  const auto shows = [&](int x, int y) {
    return form(shot.at(x * FRAME_WIDTH / width, y * FRAME_HEIGHT / height));
  };
  int ax = -1, ay = -1;
  for (int y = 0; y < height && ax < 0; ++y) {
    for (int x = 0; x < width && ax < 0; ++x) {
      if (shows(x, y) != 0) ax = x, ay = y;
    }
  }
  if (ax < 0) return std::nullopt;
  for (int top = 0; top + height <= window.height; ++top) {
    for (int left = 0; left + width <= window.width; ++left) {
      if (window.at(left + ax, top + ay) != shows(ax, ay)) continue;
      bool same = true;
      for (int y = 0; y < height && same; ++y) {
        for (int x = 0; x < width && same; ++x) same = window.at(left + x, top + y) == shows(x, y);
      }
      if (same) return std::pair{left, top};
    }
  }
  return std::nullopt;
}

// The program's arguments for a still screen: a run-time error's report and prompt, until a key.
const std::vector<std::string> STILL_SCREEN{"--rows=20", "--clock=12:00:00.47", "hello"};

// Opens `terminal` (its command, the program's command line to come last) with the program
// showing the still screen in sixels, and reads its window once `shows_it` holds for it: the
// terminal may stand still half-way for a while under load, so no pause of its means that it is
// done.
Shown show_in(const std::vector<std::string>& terminal, const char* window_class,
              const std::function<bool(const Picture&)>& shows_it) {
  Shown shown;
  testing::VirtualDisplay display;
  if (display.name().empty() || !display.start_window_manager()) {
    ADD_FAILURE() << "no virtual display";
    return shown;
  }
  testing::ScratchFolder folder;
  std::string program = shell_quoted(VELUMO_BINARY) +
                        " --display=terminal --terminal-mode=sixels --screenshot=" +
                        shell_quoted(folder.path("screen.png"));
  for (const std::string& argument : STILL_SCREEN) program += " " + shell_quoted(argument);
  program += "; echo $? > " + shell_quoted(folder.path("status"));
  std::vector<std::string> command = terminal;
  command.insert(command.end(), {"-e", "sh", "-c", program});
  testing::RunOptions options;
  options.input_handle = testing::Handle::null_device;
  options.time_limit_seconds = 90;
  options.environment = {
      {"DISPLAY", display.name()}, {"WAYLAND_DISPLAY", std::nullopt}, {"HOME", folder.path("")}};
  auto run = std::async(std::launch::async,
                        [command, options] { return testing::run_command(command, options); });
  const auto tool = [&](const std::vector<std::string>& words) {
    testing::RunOptions quiet;
    quiet.time_limit_seconds = 10;
    quiet.input_handle = testing::Handle::null_device;
    quiet.environment = {{"DISPLAY", display.name()}};
    std::string out = testing::run_command(words, quiet).standard_output;
    return out.substr(0, out.find('\n'));
  };
  unsigned long window = 0;
  for (const auto deadline = Clock::now() + 30s; window == 0 && Clock::now() < deadline;) {
    const std::string found =
        tool({"xdotool", "search", "--sync", "--onlyvisible", "--class", window_class});
    if (!found.empty()) window = std::stoul(found);
  }
  if (window == 0) {
    ADD_FAILURE() << "no terminal window came";
    return shown;
  }
  for (const auto deadline = Clock::now() + 40s; Clock::now() < deadline;) {
    std::this_thread::sleep_for(200ms);
    shown.window = testing::capture_window(display.name(), window);
    if (shown.window.width > 0 && shows_it(shown.window)) break;
  }
  for (const auto deadline = Clock::now() + 30s;
       !std::filesystem::exists(folder.path("status")) && Clock::now() < deadline;) {
    tool({"xdotool", "windowactivate", "--sync", std::to_string(window)});
    tool({"xdotool", "key", "x"});
    std::this_thread::sleep_for(500ms);
  }
  std::this_thread::sleep_for(200ms);
  run.wait_for(20s);
  if (std::filesystem::exists(folder.path("status"))) {
    shown.status = std::stoi(testing::read_file(folder.path("status")));
  }
  shown.shot = testing::read_png(folder.path("screen.png"));
  return shown;
}

struct Terminal {
  const char* name;
  std::vector<std::string> command;
  const char* window_class;
  TerminalSize size;  // as the program finds it: cells, and the pixels of the cells
  int margin;         // pixels of the window round the cells
  int scale;          // 0: reduced
  // The colour it shows for a sixel colour of whole percentages: mlterm the machine's own.
  std::uint32_t (*form)(std::uint32_t);
};

std::uint32_t exactly(std::uint32_t colour) {
  return colour;
}

void check_fits(const Terminal& t) {
  SCOPED_TRACE(t.name);
  ASSERT_TRUE(testing::on_path("Xvfb") && testing::on_path("xdotool") &&
              testing::on_path("openbox") && testing::on_path(t.command[0]))
      << "needs Xvfb, xdotool, openbox and " << t.command[0];
  const PictureLayout layout = fit_picture(PictureKind::sixels, t.size);
  ASSERT_EQ(layout.scale, t.scale);
  const Picture expected = testing::screen_without_a_display(STILL_SCREEN);
  ASSERT_EQ(expected.width, FRAME_WIDTH);
  const Shown shown = show_in(t.command, t.window_class, [&](const Picture& now) {
    return find_frame(now, expected, layout.shown_width, layout.shown_height, t.form).has_value();
  });
  EXPECT_EQ(shown.status, 0);
  ASSERT_EQ(shown.shot.width, FRAME_WIDTH);
  EXPECT_TRUE(shown.shot == expected) << "the run in the terminal ended on another screen";
  ASSERT_GT(shown.window.width, 0);
  const auto at =
      find_frame(shown.window, shown.shot, layout.shown_width, layout.shown_height, t.form);
  ASSERT_TRUE(at) << "the whole frame at " << layout.shown_width << " x " << layout.shown_height
                  << " is not in the window pixel for pixel";
  // Where the layout puts it: no row scrolled away.
  const int cell_w = layout.cell_width, cell_h = layout.cell_height;
  EXPECT_EQ(at->first, t.margin + (layout.column - 1) * cell_w + layout.frame_x);
  EXPECT_EQ(at->second, t.margin + (layout.row - 1) * cell_h + layout.frame_y) << "scrolled";
  // The screen is cleared to black round the picture, and nothing else shows on it (no band
  // painted below the picture's cells), but for what the last whole band leaves of the last row
  // of cells, which the terminal may fill with its own background.
  const int left = at->first - layout.frame_x, top = at->second - layout.frame_y;
  const int right = left + layout.image_width(), bottom = top + layout.image_height();
  const int bands_end = top + whole_sixel_bands(layout.image_height());
  int not_black = 0;
  for (int y = t.margin; y < t.margin + t.size.rows * cell_h; ++y) {
    for (int x = t.margin; x < t.margin + t.size.columns * cell_w; ++x) {
      const bool in_frame = x >= at->first && x < at->first + layout.shown_width &&
                            y >= at->second && y < at->second + layout.shown_height;
      const bool under_bands = x >= left && x < right && y >= bands_end && y < bottom;
      const std::uint32_t pixel = shown.window.at(x, y);
      if (!in_frame && pixel != 0 && !(under_bands && pixel == TERMINAL_COLOUR)) ++not_black;
    }
  }
  EXPECT_EQ(not_black, 0) << "pixels round the frame that are not black";
}

// mlterm's cells are 10 x 19 at its own font size of 16, 8 x 16 at 13 and 7 x 14 at 12, in a
// window with 2 pixels round them. Each is as few rows as hold the frame at 1x in whole sixel
// bands, and the bottom row free.
TEST(TerminalEndToEnd, MltermShowsTheSixelsWithinTheirRowsAndNothingScrolls) {
  const auto mlterm = [](int font, int columns, int rows) {
    return std::vector<std::string>{
        "mlterm",       "--sb=false",
        "-w",           std::to_string(font),
        "-g",           std::to_string(columns) + "x" + std::to_string(rows),
        "--bg=#204060", "--fg=white"};
  };
  const Terminal terminals[] = {
      {"10 x 19 cells, 80 x 24: 22 rows, 414 of them in bands",
       mlterm(16, 80, 24),
       "^mlterm$",
       {80, 24, 800, 456},
       2,
       1,
       exactly},
      {"8 x 16 cells, 80 x 27: 26 rows, 414 of them in bands",
       mlterm(13, 80, 27),
       "^mlterm$",
       {80, 27, 640, 432},
       2,
       1,
       exactly},
      {"7 x 14 cells, 92 x 30: 29 rows, 402 of them in bands",
       mlterm(12, 92, 30),
       "^mlterm$",
       {92, 30, 644, 420},
       2,
       1,
       exactly},
      {"8 x 16 cells, 80 x 24: too few rows for 1x, reduced",
       mlterm(13, 80, 24),
       "^mlterm$",
       {80, 24, 640, 384},
       2,
       0,
       exactly},
  };
  for (const Terminal& t : terminals) check_fits(t);
}

// xterm as a VT340 at 100 x 40 cells of its default 6 x 13 font (2 pixels round them): 600 x 520
// pixels, narrower than the frame.
TEST(TerminalEndToEnd, XtermTooSmallForTheFrameShowsItWholeReduced) {
  check_fits({"100 x 40",
              {"xterm", "-ti", "vt340", "-bg", "#204060", "-fg", "white", "-geometry", "100x40"},
              "^xterm$",
              {100, 40, 600, 520},
              2,
              0,
              testing::as_sixel_colour});
}

#endif

}  // namespace
}  // namespace velumo
