// The command line: velumo [OPTION]... [--] [MESSAGE]...
//
// Options come first and each starts with "--"; only as the very first argument, "-h" and "-V"
// stand for --help and --version. The first argument that is not an option, or a lone "--", ends
// them: from there on every argument is message text, whatever it looks like, so that
// a message may begin with a dash. A value-taking option is written --name=VALUE; a repeated
// option takes its last value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/command_line/window_id.hpp"
#include "host/fallible.hpp"
#include "host/frame/geometry.hpp"
#include "host/process/error_text.hpp"
#include "host/terminal/terminal_mode.hpp"
#include "services/numbers/clock.hpp"
#include "services/screen/graphics_plane.hpp"

namespace velumo {

// What --display asks for: with automatic, the run's display is found when it starts
// (ResolvedDisplay, in host/command_line/resolved_display.hpp).
enum class RequestedDisplay : std::uint8_t { automatic, window, terminal, none };

// Pacing: timeline time = real time x factor, or no waiting at all.
struct Speed {
  bool max = false;
  double factor = 1.0;  // SPEED_FACTOR_MIN..SPEED_FACTOR_MAX; meaningless when max
};

inline constexpr double SPEED_FACTOR_MIN = 0.01;
inline constexpr double SPEED_FACTOR_MAX = 10000;
inline constexpr double DURATION_SECONDS_MAX = 1000000;
inline constexpr int SCALE_MIN = 1;
inline constexpr int SCALE_MAX = 16;
inline constexpr int RECORD_FPS_MIN = 1;
inline constexpr int RECORD_FPS_MAX = 100;  // a GIF counts its delays in hundredths of a second

struct Options {
  RequestedDisplay display = RequestedDisplay::automatic;
  TerminalMode terminal_mode = TerminalMode::automatic;
  std::optional<Speed> speed;             // absent: the display's own default
  std::vector<TimeOfDay> clock_readings;  // empty: the real clock
  int text_rows = 25;                     // 25 or 20
  ColourModel colour_model = ColourModel::sixteen_colour;
  std::optional<double> duration_seconds;  // of timeline time; above 0
  std::string screenshot_file;             // empty: none
  std::string dump_state_file;             // empty: none
  std::string record_file;                 // empty: none
  int record_fps = 30;                     // RECORD_FPS_MIN..RECORD_FPS_MAX
  bool stats = false;
  std::optional<int> scale;  // absent: the window frontend chooses
  bool scale_fill = false;   // the largest picture that fits, at any size
  bool fullscreen = false;
  Aspect aspect = Aspect::square;
  std::string font_file;  // empty: the built-in glyphs
  // An existing X window to draw in, as a screensaver hands one over; the root window with root.
  std::optional<std::uint32_t> window_id;
  bool root = false;
  bool help = false;
  bool version = false;
  bool list_presets = false;
  // The names of the options given (without "--"), each once, in the order first given.
  std::vector<std::string> given;
  std::string raw_command_tail;  // the message as the machine keeps it: Shift-JIS, cut to 126 bytes
};

// The options, or the usage error: what is wrong with the command line.
using CommandLine = Fallible<Options>;

// `arguments` are those after the program's name.
CommandLine parse_command_line(const std::vector<std::string>& arguments);
// argv[0] is the program's name and is not looked at.
CommandLine parse_command_line(int argc, const char* const argv[]);

// Complete texts for standard output, each ending with a line feed.
std::string help_text();
std::string version_text();

}  // namespace velumo
