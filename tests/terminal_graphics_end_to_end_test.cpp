// The real program in real terminals that show pixels (xterm's, foot's and mlterm's sixels,
// kitty's and Konsole's images) on a virtual X server (foot on weston on one): a still screen read
// back from the terminal's window and held against the program's own screenshot of it, pixel for
// pixel, at 1x and 2x, with black round it; in a terminal that draws symbols (xfce4-terminal, on
// VTE), the still screen's text as the terminal selects it. Left to choose for itself, the program
// is seen to take what each terminal shows best: what it chose is read from what it wrote,
// recorded between it and the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pixel_terminal.hpp"
#include "support/program_runner.hpp"
#include "support/screen_without_a_display.hpp"
#include "support/virtual_display.hpp"
#include "support/weston_compositor.hpp"

namespace velumo::testing {
namespace {

#if VELUMO_TEST_X11

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 400;
// The terminals' own background, which must show nowhere near the picture.
constexpr std::uint32_t TERMINAL_COLOUR = 0x204060;

enum class Terminal {
  xterm,        // with sixels: -ti vt340 and 256 colour registers
  plain_xterm,  // as it starts with nothing said: no sixels, its default font (no sextants)
  kitty,
  foot,  // on weston
  konsole,
  mlterm,  // with 6 x 12 cells: its cells end on a sixel band's edge
  vte,     // xfce4-terminal: no sixels, no kitty images; it draws the sextants itself
};

// How the picture was drawn, told by what the program wrote.
enum class Drawn { sixels, kitty, sextants, blocks, nothing_known };

const char* name_of(Drawn drawn) {
  switch (drawn) {
    case Drawn::sixels:
      return "sixels";
    case Drawn::kitty:
      return "kitty images";
    case Drawn::sextants:
      return "sextants";
    case Drawn::blocks:
      return "blocks";
    case Drawn::nothing_known:
      break;
  }
  return "nothing known";
}

struct Case {
  const char* name;
  Terminal terminal;
  int width, height;  // of the terminal's window, in pixels
  const char* mode;   // --terminal-mode
  Drawn drawn;        // as it must be drawn
  int scale;          // at which the picture must show; 0: it is no picture in pixels
};

Drawn drawn_in(const std::string& written) {
  for (std::size_t at = written.find("\x1bP"); at != std::string::npos;
       at = written.find("\x1bP", at + 1)) {
    const std::size_t end = written.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && written[end] == 'q') return Drawn::sixels;
  }
  if (written.find("\x1b_Ga=T") != std::string::npos) return Drawn::kitty;
  // U+1FB00 to U+1FB3B, and U+2580 to U+259F, in UTF-8.
  if (written.find("\xF0\x9F\xAC") != std::string::npos) return Drawn::sextants;
  for (std::size_t at = written.find("\xE2\x96"); at != std::string::npos;
       at = written.find("\xE2\x96", at + 1)) {
    const auto third = static_cast<unsigned char>(at + 2 < written.size() ? written[at + 2] : 0);
    if (third >= 0x80 && third <= 0x9F) return Drawn::blocks;
  }
  return Drawn::nothing_known;
}

std::uint32_t exactly(std::uint32_t colour) {
  return colour;
}

// The command that opens the terminal with the program in it; the shell notes its status.
std::vector<std::string> terminal_command(const Case& c, const std::string& program) {
  // xterm's default font: 6 x 13 cells.
  const std::string xterm_size = std::to_string(c.width / 6) + "x" + std::to_string(c.height / 13);
  switch (c.terminal) {
    case Terminal::xterm:
      return {"xterm",
              "-ti",
              "vt340",
              "-xrm",
              "XTerm*numColorRegisters: 256",
              "-xrm",
              "XTerm*maxGraphicSize: 1400x1100",
              "-bg",
              "#204060",
              "-fg",
              "white",
              "-geometry",
              xterm_size,
              "-e",
              "sh",
              "-c",
              program};
    case Terminal::plain_xterm:
      return {"xterm",    "-bg", "#204060", "-fg", "white", "-geometry",
              xterm_size, "-e",  "sh",      "-c",  program};
    case Terminal::kitty:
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
    case Terminal::konsole:
      // Konsole wants a session bus of its own (as root under Xvfb there is none) and Qt's X11
      // platform; its window is given in pixels by Qt's own option.
      return {"dbus-run-session",
              "--",
              "konsole",
              "--nofork",
              "--hide-menubar",
              "--hide-tabbar",
              "-qwindowgeometry",
              std::to_string(c.width) + "x" + std::to_string(c.height),
              "-e",
              "sh",
              "-c",
              program};
    case Terminal::mlterm:
      return {
          "mlterm", "-w",      "10",
          "-b",     "#204060", "-f",
          "white",  "-g",      std::to_string(c.width / 6) + "x" + std::to_string(c.height / 12),
          "-e",     "sh",      "-c",
          program};
    case Terminal::vte:
      // Like Konsole, a session bus of its own; no server shared with other windows.
      return {"dbus-run-session",
              "--",
              "xfce4-terminal",
              "--disable-server",
              "--hide-menubar",
              "--hide-toolbar",
              "--hide-scrollbar",
              "--geometry=" + std::to_string(c.width / 8) + "x" + std::to_string(c.height / 16),
              "-x",
              "sh",
              "-c",
              program};
    case Terminal::foot:
      return {"foot",
              "--config=/dev/null",
              "-o",
              "colors.background=204060",
              "-o",
              "pad=0x0",
              "--window-size-pixels=" + std::to_string(c.width) + "x" + std::to_string(c.height),
              "sh",
              "-c",
              program};
  }
  return {};
}

const char* window_class(Terminal terminal) {
  switch (terminal) {
    case Terminal::kitty:
      return "^kitty$";
    case Terminal::konsole:
      return "^konsole$";
    case Terminal::mlterm:
      return "^mlterm$";
    case Terminal::vte:
      return "^xfce4-terminal$";
    default:
      return "^xterm$";
  }
}

class TerminalWindow {
 public:
  explicit TerminalWindow(const Case& c) : case_(c) {}
  ~TerminalWindow() {
    weston_.reset();
    display_.reset();
  }

  // Starts the terminal with the program in it; with `recorded`, what the program writes is
  // recorded on its way to the terminal (by `script`, a pseudo-terminal between the two).
  bool start(const std::vector<std::string>& arguments, bool recorded) {
    RunOptions options;
    options.input_handle = Handle::null_device;
    options.time_limit_seconds = 90;
    if (case_.terminal == Terminal::foot) {
      weston_ = std::make_unique<Weston>(Backend::x11);
      if (!weston_->started() || !weston_->output_found()) return false;
      options.environment = weston_->program_environment();
    } else {
      display_ = std::make_unique<VirtualDisplay>();
      if (display_->name().empty() || !display_->start_window_manager()) return false;
      options.environment = {{"DISPLAY", display_->name()},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"HOME", folder.path("")},
                             {"LIBGL_ALWAYS_SOFTWARE", "1"},
                             {"KITTY_CONFIG_DIRECTORY", folder.path("")},
                             // Konsole and xfce4-terminal as root under Xvfb: their settings
                             // in the test's folder, a runtime folder (none is made for root
                             // without a login), and Qt on X11 (it looks for Wayland first).
                             // Each runs under dbus-run-session (terminal_command).
                             {"XDG_CONFIG_HOME", folder.path("")},
                             {"XDG_RUNTIME_DIR", folder.path("")},
                             {"QT_QPA_PLATFORM", "xcb"}};
    }
    std::string program = shell_quoted(VELUMO_BINARY) + " --display=terminal";
    for (const std::string& argument : arguments) program += " " + shell_quoted(argument);
    program += " 2> " + shell_quoted(folder.path("stderr"));
    if (recorded) {
      program =
          "script -q -c " + shell_quoted(program) + " " + shell_quoted(folder.path("written"));
    }
    program += "; echo $? > " + shell_quoted(folder.path("status"));
    const std::vector<std::string> command = terminal_command(case_, program);
    run_ = std::async(std::launch::async,
                      [command, options] { return run_command(command, options); });
    if (weston_) return true;  // its output is what shows
    const auto deadline = Clock::now() + 30s;
    while (window_ == 0 && Clock::now() < deadline) {
      const std::string found = tool({"xdotool", "search", "--sync", "--onlyvisible", "--class",
                                      window_class(case_.terminal)});
      if (!found.empty()) window_ = std::stoul(found);
    }
    return window_ != 0;
  }

  // The window once it has shown the same picture, mostly black, for a second.
  Picture settled() const {
    Picture last;
    auto same_since = Clock::now();
    const auto deadline = Clock::now() + 40s;
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(200ms);
      const Picture now = capture();
      if (now.width == 0 || !(now == last)) {
        last = now;
        same_since = Clock::now();
        continue;
      }
      // The frame is mostly black; no terminal here shows black before the program draws.
      const auto black = std::count(now.pixels.begin(), now.pixels.end(), 0u);
      if (black > FRAME_WIDTH * FRAME_HEIGHT / 2 && Clock::now() - same_since > 1s) {
        return now;
      }
    }
    return last;
  }

  // The window once it shows what `wanted` looks for; the last look when it never does.
  // Waiting for the picture itself, not for a second without change: under load a terminal
  // that draws on the processor (kitty's GL) can stand still for longer than that half-way.
  template <typename Wanted>
  Picture showing(Wanted wanted) const {
    Picture now;
    const auto deadline = Clock::now() + 40s;
    while (Clock::now() < deadline) {
      now = capture();
      if (now.width > 0 && wanted(now)) return now;
      std::this_thread::sleep_for(200ms);
    }
    return now;
  }

  // The whole of the terminal's text as it selects it (its Select All, Shift+Ctrl+A), one line
  // a row.
  std::string selected_text() const {
    tool({"xdotool", "windowactivate", "--sync", std::to_string(window_)});
    tool({"xdotool", "key", "--clearmodifiers", "shift+ctrl+a"});
    return primary_selection(display_->name());
  }

  // Types a key into the terminal until the program has ended; its exit status.
  int end_with_a_key() {
    const auto deadline = Clock::now() + 30s;
    while (!std::filesystem::exists(folder.path("status")) && Clock::now() < deadline) {
      if (weston_) {
        weston_->key("x");
      } else {
        tool({"xdotool", "windowactivate", "--sync", std::to_string(window_)});
        tool({"xdotool", "key", "x"});
      }
      std::this_thread::sleep_for(500ms);
    }
    if (weston_ && !std::filesystem::exists(folder.path("status"))) {
      // Now and then weston gives the terminal no keyboard focus and every key goes nowhere; the
      // key only ends the run, which SIGTERM ends in order as well (exit 0, the outputs written).
      std::cerr << "weston delivered none of the keys typed: the program is ended by SIGTERM\n";
      RunOptions options;
      options.time_limit_seconds = 10;
      options.input_handle = Handle::null_device;
      run_command(
          {"pkill", "-TERM", "-f", "^" + std::string(VELUMO_BINARY) + " .*" + folder.path("")},
          options);
      const auto ended = Clock::now() + 20s;
      while (!std::filesystem::exists(folder.path("status")) && Clock::now() < ended) {
        std::this_thread::sleep_for(100ms);
      }
    }
    std::this_thread::sleep_for(200ms);
    if (run_.valid()) run_.wait_for(20s);
    return std::filesystem::exists(folder.path("status"))
               ? std::stoi(read_file(folder.path("status")))
               : -1;
  }

  ScratchFolder folder;

 private:
  Picture capture() const {
    return weston_ ? weston_->capture() : capture_window(display_->name(), window_);
  }

  std::string tool(const std::vector<std::string>& command) const {
    RunOptions options;
    options.time_limit_seconds = 10;
    options.input_handle = Handle::null_device;
    options.environment = {{"DISPLAY", display_->name()}};
    std::string out = run_command(command, options).standard_output;
    const auto end = out.find('\n');
    return end == std::string::npos ? out : out.substr(0, end);
  }

  const Case case_;
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<Weston> weston_;
  unsigned long window_ = 0;
  std::future<ProgramRun> run_;
};

// Where `shot` at `scale` shows in `shown` with every pixel in the terminal's form of it, found
// from its first pixel that is not black.
std::optional<std::pair<int, int>> find_picture(const Picture& shown, const Picture& shot,
                                                int scale, std::uint32_t (*form)(std::uint32_t)) {
  const int width = FRAME_WIDTH * scale, height = FRAME_HEIGHT * scale;
  const auto first = std::find_if(shot.pixels.begin(), shot.pixels.end(), lit);
  if (first == shot.pixels.end()) return std::nullopt;
  const int ax = static_cast<int>(first - shot.pixels.begin()) % shot.width * scale;
  const int ay = static_cast<int>(first - shot.pixels.begin()) / shot.width * scale;
  for (int top = 0; top + height <= shown.height; ++top) {
    for (int left = 0; left + width <= shown.width; ++left) {
      if (shown.at(left + ax, top + ay) != form(*first)) continue;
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
  const bool x = on_path("Xvfb") && on_path("xdotool") && on_path("script");
  switch (terminal) {
    case Terminal::xterm:
    case Terminal::plain_xterm:
      return x && on_path("openbox") && on_path("xterm");
    case Terminal::kitty:
      return x && on_path("openbox") && on_path("kitty");
    case Terminal::foot:
      return x && on_path("weston") && on_path("foot");
    case Terminal::konsole:
      return x && on_path("openbox") && on_path("konsole") && on_path("dbus-run-session");
    case Terminal::mlterm:
      return x && on_path("openbox") && on_path("mlterm");
    case Terminal::vte:
      return x && on_path("openbox") && on_path("xfce4-terminal") && on_path("dbus-run-session");
  }
  return false;
}

// A run-time error's report and prompt: one still frame, until a key.
const std::vector<std::string> STILL_SCREEN{"--rows=20", "--clock=12:00:00.47"};

void check_still_screen(const Case& c) {
  SCOPED_TRACE(c.name);
  // Never skipped: tools/install-dependencies installs every one of these.
  ASSERT_TRUE(available(c.terminal))
      << "needs Xvfb, xdotool, openbox, xterm, kitty, weston, foot, konsole, dbus, mlterm, "
         "xfce4-terminal and script";
  TerminalWindow window(c);
  // The still screen is known before the terminal shows it.
  std::vector<std::string> still_screen = STILL_SCREEN;
  still_screen.push_back("hello");
  const Picture expected = screen_without_a_display(still_screen);
  ASSERT_EQ(expected.width, FRAME_WIDTH);

  const std::string shot_path = window.folder.path("screen.png");
  std::vector<std::string> arguments{std::string("--terminal-mode=") + c.mode};
  arguments.insert(arguments.end(), STILL_SCREEN.begin(), STILL_SCREEN.end());
  arguments.insert(arguments.end(), {"--screenshot=" + shot_path, "hello"});
  // What a terminal left to choose was given is recorded; a mode said is taken as said.
  const bool recorded = std::string(c.mode) == "auto";
  ASSERT_TRUE(window.start(arguments, recorded)) << "no terminal window came";
  // Sixel colours are whole percentages: xterm shows each of the machine's colours as the nearest
  // whole percentage's, foot and mlterm round them down, which gives these colours back as they
  // were.
  const auto form = c.terminal == Terminal::xterm ? as_sixel_colour : exactly;
  const Picture shown = c.scale == 0 ? window.settled() : window.showing([&](const Picture& now) {
    return find_picture(now, expected, c.scale, form).has_value();
  });
  EXPECT_EQ(window.end_with_a_key(), 0) << read_file(window.folder.path("stderr"));
  if (recorded) {
    EXPECT_STREQ(name_of(drawn_in(read_file(window.folder.path("written")))), name_of(c.drawn));
  }
  if (c.scale == 0) return;
  const Picture shot = read_png(shot_path);
  ASSERT_EQ(shot.width, FRAME_WIDTH);
  EXPECT_TRUE(shot == expected) << "the run in the terminal ended on another screen";
  ASSERT_GT(shown.width, 0);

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
      {"1x in a window of 720 x 442", Terminal::xterm, 720, 442, "sixels", Drawn::sixels, 1},
      {"1x, the last band reaching into the bottom row", Terminal::xterm, 648, 416, "sixels",
       Drawn::sixels, 1},
      // 2x fits the window, and xterm answers that its largest image (the limit it is given
      // here) takes it with its padding to whole cells, beyond the 1000 x 1000 assumed where a
      // terminal does not say.
      {"2x, beyond 1000 x 1000 since xterm says so", Terminal::xterm, 1296, 832, "sixels",
       Drawn::sixels, 2},
  };
  for (const Case& c : cases) check_still_screen(c);
}

TEST(TerminalEndToEnd, KittyShowsTheImageOfAStillScreenPixelForPixel) {
  const Case cases[] = {
      {"1x", Terminal::kitty, 760, 500, "kitty", Drawn::kitty, 1},
      {"2x", Terminal::kitty, 1400, 900, "kitty", Drawn::kitty, 2},
  };
  for (const Case& c : cases) check_still_screen(c);
}

TEST(TerminalEndToEnd, FootOnWestonShowsTheSixelPictureOfAStillScreenPixelForPixel) {
  const Case cases[] = {
      {"1x", Terminal::foot, 760, 500, "sixels", Drawn::sixels, 1},
      {"2x, chosen by the program", Terminal::foot, 1400, 900, "auto", Drawn::sixels, 2},
  };
  for (const Case& c : cases) check_still_screen(c);
}

// Konsole answers the kitty query but ignores edits of an image: left to choose, the program
// sends it each changed frame as the whole image. (Its sixels show the frame too, but leave a
// cell column of its own background beside the picture.)
TEST(TerminalEndToEnd, KonsoleShowsTheStillScreenPixelForPixel) {
  const Case cases[] = {
      {"auto: whole kitty images", Terminal::konsole, 760, 500, "auto", Drawn::kitty, 1},
  };
  for (const Case& c : cases) check_still_screen(c);
}

TEST(TerminalEndToEnd, MltermShowsTheSixelPictureOfAStillScreenPixelForPixel) {
  const Case cases[] = {
      {"auto: sixels", Terminal::mlterm, 720, 480, "auto", Drawn::sixels, 1},
  };
  for (const Case& c : cases) check_still_screen(c);
}

// Where the picture is drawn in symbols, the still screen's text is the terminal's own
// characters: read back as the terminal selects them, every letter of each line is there, in
// order, with nothing between the letters of a word.
void check_text_of_still_screen(const Case& c, const std::vector<std::string>& words_by_line) {
  SCOPED_TRACE(c.name);
  ASSERT_TRUE(available(c.terminal)) << "needs Xvfb, xdotool, openbox, xfce4-terminal and dbus";
  TerminalWindow window(c);
  std::vector<std::string> arguments{std::string("--terminal-mode=") + c.mode};
  arguments.insert(arguments.end(), STILL_SCREEN.begin(), STILL_SCREEN.end());
  arguments.emplace_back("hello");
  ASSERT_TRUE(window.start(arguments, true)) << "no terminal window came";
  window.settled();
  const std::string text = window.selected_text();
  EXPECT_EQ(window.end_with_a_key(), 0) << read_file(window.folder.path("stderr"));
  EXPECT_STREQ(name_of(drawn_in(read_file(window.folder.path("written")))), name_of(c.drawn));
  for (const std::string& words : words_by_line) {
    // The words in order on one line, blanks or symbols between them.
    bool found = false;
    for (std::size_t start = 0; start < text.size() && !found;) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string line = text.substr(start, end - start);
      std::size_t at = 0;
      found = true;
      for (std::size_t from = 0; from < words.size() && found;) {
        const std::size_t space = std::min(words.find(' ', from), words.size());
        const std::string word = words.substr(from, space - from);
        at = line.find(word, at);
        found = at != std::string::npos;
        if (found) at += word.size();
        from = space + 1;
      }
      start = end + 1;
    }
    EXPECT_TRUE(found) << "\"" << words << "\" on no line of\n" << text;
  }
}

TEST(TerminalEndToEnd, VteShowsEveryLetterOfTheStillScreensText) {
  // 100 x 30 cells: the symbols take 80 x 25 of them, a cell for every text cell.
  check_text_of_still_screen(
      {"xfce4-terminal, auto", Terminal::vte, 800, 480, "auto", Drawn::sextants, 0},
      {"引数が許される範囲ではありません(ERR=5)", "module=VELUMO at address 1021:0010",
       "何かキーを押してください"});
}

TEST(TerminalEndToEnd, LeftToChooseTheProgramTakesWhatTheTerminalShowsBest) {
  const Case cases[] = {
      {"xterm with sixels", Terminal::xterm, 720, 442, "auto", Drawn::sixels, 1},
      {"kitty", Terminal::kitty, 760, 500, "auto", Drawn::kitty, 1},
      // xterm's default font has the blocks and no sextants.
      {"xterm as it starts", Terminal::plain_xterm, 720, 442, "auto", Drawn::blocks, 0},
  };
  for (const Case& c : cases) check_still_screen(c);
}

#endif

}  // namespace
}  // namespace velumo::testing
