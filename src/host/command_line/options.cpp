/*
 * Turns the program's arguments into an Options value, or into a Failure holding one line of text,
 * and writes the help and version texts. parse_command_line walks the arguments in order and hands
 * each option to apply_option, which finds its entry in the RULES table and calls that entry's
 * function. That function checks the value and either stores it in the shared Options or returns a
 * Complaint, and the first Complaint ends the parse. What follows the options goes to
 * build_raw_command_tail and becomes the message. help_text prints from the same RULES table, so
 * an option added there is both accepted and listed.
 */
#include "host/command_line/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <span>
#include <string_view>
#include <system_error>
#include <utility>

#include "host/command_line/decimal_number.hpp"
#include "host/command_line/raw_command_tail.hpp"
#include "host/command_line/window_id.hpp"
#include "host/process/error_text.hpp"
#include "services/text/shift_jis.hpp"

#ifndef VELUMO_VERSION
#error "VELUMO_VERSION must be defined by the build"
#endif

namespace velumo {
namespace {

// What an option's value says is wrong, or nothing when the value was taken.
using Complaint = std::optional<std::string>;

// One row of RULES. The placeholder does more than decorate the help: apply_option takes an empty
// one to mean that the option refuses a value.
struct OptionRule {
  std::string_view name;         // without the leading "--"
  std::string_view placeholder;  // the value as the help shows it; empty: the option takes none
  std::string_view values;       // what a value may be, for the error when it is missing
  std::string_view help;
  // A plain function pointer, so that the table can be constexpr. An option that takes a value
  // never gets an empty one here, because apply_option turns that away first; a switch gets an
  // empty view.
  Complaint (*apply)(Options& options, std::string_view value);
};

// Looks the value up by exact, case-sensitive comparison and writes `target` only on a match.
// `allowed` is the same list in words and ends the sentence "... is not ...", so it has to be kept
// in step with `choices` by hand.
template <typename T, std::size_t N>
Complaint choose(std::string_view value,
                 const std::array<std::pair<std::string_view, T>, N>& choices,
                 std::string_view allowed, T& target) {
  for (const auto& [word, meaning] : choices) {
    if (value == word) {
      target = meaning;
      return std::nullopt;
    }
  }
  return quoted_for_message(value) + " is not " + std::string(allowed);
}

// False for empty text as well. The callers rely on that to refuse an empty number, a missing part
// on either side of a decimal point and an exponent without digits.
bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits only, no sign or space, and within [lowest, highest].
std::optional<int> whole_number_in(std::string_view text, int lowest, int highest) {
  int number = 0;
  const char* end = text.data() + text.size();
  // When the digits overflow an int, from_chars still returns `end` and leaves `number` at 0. The
  // range test is then what refuses the value, which works as long as `lowest` is at least 1, as
  // it is for both callers.
  if (!all_digits(text) || std::from_chars(text.data(), end, number).ptr != end ||
      number < lowest || number > highest) {
    return std::nullopt;
  }
  return number;
}

// DIGITS, DIGITS.DIGITS, either with an exponent (1e-3, 2.5E+2), and nothing else: no sign, no
// "inf" or "nan", no hexadecimal, no blanks, which strtod and from_chars would let through.
std::optional<double> plain_decimal(std::string_view text) {
  // Without an exponent this is npos, and the substr below then takes the whole text as the
  // mantissa. For 2.5E+2 the exponent is at 3, the mantissa is "2.5", its point is at 1, and the
  // digit checks see "2", "5" and, once the sign is dropped, "2".
  const std::size_t exponent = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, exponent);
  const std::size_t point = mantissa.find('.');
  if (!all_digits(mantissa.substr(0, point))) return std::nullopt;
  // Refuses "1." because nothing follows the point, and "1.2.3" because the part after the first
  // point, "2.3", is not all digits.
  if (point != std::string_view::npos && !all_digits(mantissa.substr(point + 1))) {
    return std::nullopt;
  }
  if (exponent != std::string_view::npos) {
    std::string_view power = text.substr(exponent + 1);
    // Drops one sign at most, so "1e+-3" still fails the digit check.
    if (power.starts_with('+') || power.starts_with('-')) power.remove_prefix(1);
    if (!all_digits(power)) return std::nullopt;
  }
  return decimal_value(text);
}

// Exactly HH:MM:SS.CC, two digits each: a reading the machine's clock could give.
std::optional<TimeOfDay> clock_reading(std::string_view text) {
  // A pattern: each '0' stands for any digit, and the other characters must appear exactly as they
  // are here.
  constexpr std::string_view SHAPE = "00:00:00.00";
  if (text.size() != SHAPE.size()) return std::nullopt;
  for (std::size_t i = 0; i < SHAPE.size(); ++i) {
    const bool digit_wanted = SHAPE[i] == '0';
    const bool is_digit = text[i] >= '0' && text[i] <= '9';
    if (digit_wanted ? !is_digit : text[i] != SHAPE[i]) return std::nullopt;
  }
  // Reads the two digits starting at `at`; the loop above has already proved that they are digits
  // and within the text. "12:34:56.78" gives 12, 34, 56 and 78 from offsets 0, 3, 6 and 9.
  const auto two = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  TimeOfDay time{two(0), two(3), two(6), two(9)};
  // Hundredths need no test, since two digits cannot exceed 99.
  if (time.hours > 23 || time.minutes > 59 || time.seconds > 59) return std::nullopt;
  return time;
}

// A new word needs its entry in CHOICES, the array's size raised, and the wording changed here and
// in both the value text and the help text in RULES.
Complaint apply_display(Options& options, std::string_view value) {
  static constexpr std::array<std::pair<std::string_view, RequestedDisplay>, 4> CHOICES{{
      {"auto", RequestedDisplay::automatic},
      {"window", RequestedDisplay::window},
      {"terminal", RequestedDisplay::terminal},
      {"none", RequestedDisplay::none},
  }};
  return choose(value, CHOICES, "auto, window, terminal or none", options.display);
}

Complaint apply_terminal_mode(Options& options, std::string_view value) {
  static constexpr std::array<std::pair<std::string_view, TerminalMode>, 5> CHOICES{{
      {"auto", TerminalMode::automatic},
      {"kitty", TerminalMode::kitty},
      {"sixels", TerminalMode::sixels},
      {"symbols", TerminalMode::symbols},
      {"blocks", TerminalMode::blocks},
  }};
  return choose(value, CHOICES, "auto, kitty, sixels, symbols or blocks", options.terminal_mode);
}

// Replaces the whole Speed, so with --speed=max --speed=2 nothing of the first remains. Both ends
// of the range are accepted; the message spells the limits out, so it must change along with
// SPEED_FACTOR_MIN and SPEED_FACTOR_MAX.
Complaint apply_speed(Options& options, std::string_view value) {
  if (value == "max") {
    options.speed = Speed{.max = true};
    return std::nullopt;
  }
  const std::optional<double> factor = plain_decimal(value);
  if (!factor || *factor < SPEED_FACTOR_MIN || *factor > SPEED_FACTOR_MAX) {
    return quoted_for_message(value) + " is not a factor from 0.01 to 10000, or max";
  }
  options.speed = Speed{.max = false, .factor = *factor};
  return std::nullopt;
}

// Gathers the readings in a local list and stores it only once every item has passed. A repeated
// --clock therefore replaces the earlier list instead of adding to it.
Complaint apply_clock(Options& options, std::string_view value) {
  std::vector<TimeOfDay> readings;
  for (std::size_t start = 0;;) {
    const std::size_t comma = value.find(',', start);
    // At the last item `comma` is npos, and `comma - start` is still a huge count, which substr
    // limits to the rest of the text.
    const std::string_view item = value.substr(start, comma - start);
    // Catches a comma at the start, two in a row and one at the end. In "01:02:03.04," the comma
    // is at 11, so `start` becomes 12, the length of the text, where substr is still valid and
    // gives an empty item.
    if (item.empty()) return "a reading is missing in " + quoted_for_message(value);
    const std::optional<TimeOfDay> reading = clock_reading(item);
    if (!reading) {
      return quoted_for_message(item) +
             " is not a reading HH:MM:SS.CC (hours 00..23, minutes and seconds 00..59, "
             "hundredths 00..99)";
    }
    readings.push_back(*reading);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  options.clock_readings = std::move(readings);
  return std::nullopt;
}

// The value is compared as text and not as a number, so "025" is refused.
Complaint apply_rows(Options& options, std::string_view value) {
  static constexpr std::array<std::pair<std::string_view, int>, 2> CHOICES{
      {{"25", 25}, {"20", 20}}};
  return choose(value, CHOICES, "25 or 20", options.text_rows);
}

Complaint apply_colours(Options& options, std::string_view value) {
  static constexpr std::array<std::pair<std::string_view, ColourModel>, 2> CHOICES{{
      {"16", ColourModel::sixteen_colour},
      {"8", ColourModel::eight_colour},
  }};
  return choose(value, CHOICES, "16 or 8", options.colour_model);
}

// Zero is refused and the upper limit itself is accepted. The message repeats DURATION_SECONDS_MAX
// in words.
Complaint apply_duration(Options& options, std::string_view value) {
  const std::optional<double> seconds = plain_decimal(value);
  if (!seconds || *seconds <= 0 || *seconds > DURATION_SECONDS_MAX) {
    return quoted_for_message(value) + " is not a number of seconds above 0 and at most 1000000";
  }
  options.duration_seconds = *seconds;
  return std::nullopt;
}

Complaint apply_scale(Options& options, std::string_view value) {
  // Set on both paths, so that the last --scale wins: a number after "fill" clears the flag, and
  // "fill" after a number clears the number. At most one of `scale` and `scale_fill` is in force.
  options.scale_fill = value == "fill";
  if (options.scale_fill) {
    options.scale.reset();
    return std::nullopt;
  }
  const std::optional<int> scale = whole_number_in(value, SCALE_MIN, SCALE_MAX);
  if (!scale) return quoted_for_message(value) + " is not a whole number from 1 to 16, or fill";
  options.scale = *scale;
  return std::nullopt;
}

Complaint apply_aspect(Options& options, std::string_view value) {
  static constexpr std::array<std::pair<std::string_view, Aspect>, 2> CHOICES{{
      {"square", Aspect::square},
      {"4:3", Aspect::four_to_three},
  }};
  return choose(value, CHOICES, "square or 4:3", options.aspect);
}

// A file name is taken as it is; whether it can be read or written shows when it is used.
template <std::string Options::*field>
Complaint take_file_name(Options& options, std::string_view value) {
  // The member to write is a template argument, so each instance has the plain signature that
  // OptionRule::apply needs and no function has to be written per option.
  options.*field = value;
  return std::nullopt;
}

// An option without a value.
template <bool Options::*field>
Complaint switch_on(Options& options, std::string_view) {
  // The value has no name because it is empty here: apply_option has already refused a switch
  // written with "=".
  options.*field = true;
  return std::nullopt;
}

// The message spells out RECORD_FPS_MIN and RECORD_FPS_MAX, so it changes with them.
Complaint apply_record_fps(Options& options, std::string_view value) {
  const std::optional<int> fps = whole_number_in(value, RECORD_FPS_MIN, RECORD_FPS_MAX);
  if (!fps) return quoted_for_message(value) + " is not a whole number from 1 to 100";
  options.record_fps = *fps;
  return std::nullopt;
}

Complaint apply_window_id(Options& options, std::string_view value) {
  const std::optional<std::uint32_t> id = parse_window_id(value);
  if (!id)
    return quoted_for_message(value) + " is not a window id (decimal or 0x-hex, 1 to 4294967295)";
  options.window_id = *id;
  return std::nullopt;
}

// In the order the help lists them.
constexpr std::array<OptionRule, 21> RULES{{
    {"display", "WHERE", "auto, window, terminal or none",
     "where to show: auto (default), window, terminal or none", apply_display},
    {"terminal-mode", "HOW", "auto, kitty, sixels, symbols or blocks",
     "auto (default), kitty, sixels, symbols or blocks", apply_terminal_mode},
    {"speed", "FACTOR", "a factor from 0.01 to 10000, or max",
     "pacing: 1 = the original machine, max = never wait", apply_speed},
    {"clock", "TIMES", "HH:MM:SS.CC[,HH:MM:SS.CC...]",
     "HH:MM:SS.CC[,...]: the clock's readings, last repeats", apply_clock},
    {"rows", "25|20", "25 or 20", "text rows at the start (default 25)", apply_rows},
    {"colours", "16|8", "16 or 8", "the colour model (default 16)", apply_colours},
    {"duration", "SECONDS", "seconds above 0 and at most 1000000",
     "end the run after this much display time", apply_duration},
    {"screenshot", "FILE.png", "a file name", "at the end, save the last screen as a PNG image",
     take_file_name<&Options::screenshot_file>},
    {"dump-state", "FILE", "a file name", "at the end, write the machine state to FILE",
     take_file_name<&Options::dump_state_file>},
    {"record", "FILE.gif", "a file name", "record the run as an animated GIF",
     take_file_name<&Options::record_file>},
    {"record-fps", "N", "a whole number from 1 to 100",
     "frames a second of timeline time recorded (default 30)", apply_record_fps},
    {"stats", "", "", "at the end, print counts and rates to standard error",
     switch_on<&Options::stats>},
    {"scale", "N|fill", "a whole number from 1 to 16, or fill",
     "window zoom, 1 to 16, or fill: the largest that fits", apply_scale},
    {"fullscreen", "", "", "start full-screen (Alt+Enter or F11 toggles)",
     switch_on<&Options::fullscreen>},
    {"aspect", "square|4:3", "square or 4:3", "pixel shape: square (default) or 4:3 (old monitors)",
     apply_aspect},
    {"font", "FILE", "a file name", "a .hex font; the built-in glyphs draw what it lacks",
     take_file_name<&Options::font_file>},
    {"window-id", "ID", "an X window id, decimal or 0x-hex",
     "draw in this X window (default: $XSCREENSAVER_WINDOW)", apply_window_id},
    {"root", "", "", "draw on the root window, or the screensaver's", switch_on<&Options::root>},
    {"list-presets", "", "", "show the ten presets as a table and exit",
     switch_on<&Options::list_presets>},
    {"help", "", "", "show this help and exit (also -h)", switch_on<&Options::help>},
    {"version", "", "", "show the version and exit (also -V)", switch_on<&Options::version>},
}};

// Needs the full name in the same case; abbreviations are not recognised. The pointer goes into
// the constant table and stays valid for the whole run; it is null for an unknown or empty name.
const OptionRule* find_rule(std::string_view name) {
  const auto found = std::find_if(RULES.begin(), RULES.end(),
                                  [&](const OptionRule& rule) { return rule.name == name; });
  return found == RULES.end() ? nullptr : &*found;
}

// One option argument, "--name" or "--name=value", applied to `options`.
Complaint apply_option(Options& options, std::string_view argument) {
  // Relies on the caller having seen the leading "--".
  const std::string_view body = argument.substr(2);
  // Only the first '=' separates name and value, so --record=a=b.gif names the file "a=b.gif".
  const std::size_t equals = body.find('=');
  const std::string_view name = body.substr(0, equals);
  const OptionRule* rule = find_rule(name);
  if (rule == nullptr) {
    // Names the option without its value, so --foo=bar is reported as --foo. With an empty name,
    // as in "--=x", the whole argument is shown, since "--" alone would say nothing.
    return "unknown option: " +
           value_for_message(name.empty() ? argument : argument.substr(0, 2 + name.size()));
  }
  const std::string option = "--" + std::string(name);
  const bool takes_value = !rule->placeholder.empty();
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view() : body.substr(equals + 1);
  // Keeps each name once, at the place where it was first given, however often the option is
  // repeated. It is noted before the value is checked, which does no harm: a complaint ends the
  // parse and the caller gets no Options.
  if (std::find(options.given.begin(), options.given.end(), name) == options.given.end()) {
    options.given.emplace_back(name);
  }
  if (!takes_value) {
    // Tests for the '=' and not for an empty value, so "--stats=" is refused too.
    if (equals != std::string_view::npos) return option + " takes no value";
    return rule->apply(options, value);
  }
  // "--speed" and "--speed=" both end here. The next argument is not taken as the value, so
  // "--speed 2" is an error as well.
  if (value.empty()) return option + " needs a value: " + std::string(rule->values);
  if (Complaint complaint = rule->apply(options, value)) return option + ": " + *complaint;
  return std::nullopt;
}

}  // namespace

// Stops at the first complaint. --help and --version only set a flag, so a wrong option after them
// still makes the whole command line fail.
CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  Options options;
  // Stays at the end when there are only options, which makes the message empty.
  std::size_t first_message = arguments.size();
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // Has to come before the test for options, because apply_option would report a bare "--" as
    // unknown.
    if (argument == "--") {
      first_message = i + 1;
      break;
    }
    // The short forms every user tries first; anywhere else they are message text.
    std::string_view option = argument;
    if (i == 0 && argument == "-h") option = "--help";
    if (i == 0 && argument == "-V") option = "--version";
    // A single dash does not make an option. In "--stats -h x" the "-h" is not the first argument,
    // so the message is "-h x".
    if (!option.starts_with("--")) {
      first_message = i;
      break;
    }
    if (Complaint complaint = apply_option(options, option)) return Failure{*complaint};
  }
  // `first_message` can equal the number of arguments, as after a closing "--"; the subspan is
  // then empty, which is allowed.
  auto tail =
      build_raw_command_tail(std::span<const std::string>(arguments).subspan(first_message));
  // The tail has its own result type, so its Failure is handed on to become a failed CommandLine.
  if (!tail) return tail.failure();
  options.raw_command_tail = std::move(*tail);
  return options;
}

// Copies the arguments into strings for the other overload. With an `argc` of 0 or 1 the list is
// empty and the defaults stand.
CommandLine parse_command_line(int argc, const char* const argv[]) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return parse_command_line(arguments);
}

std::string help_text() {
  std::string text =
      "Usage: velumo [OPTION]... [--] [MESSAGE]...\n"
      "Scatters tiny figures in random colours over the screen, then shows MESSAGE\n"
      "among them in flickering colours. A message starting with @0 to @9 picks one\n"
      "of ten presets (--list-presets shows them). The first argument that is not an\n"
      "option, or a lone --, starts the message: shown in upper case, at most 126\n"
      "bytes of it in Shift-JIS.\n"
      "\n"
      "Options:\n";
  std::size_t width = 0;
  // Builds an option's left column. The measuring pass and the printing pass both use it, so the
  // width found is that of the text printed.
  const auto left = [](const OptionRule& rule) {
    // Appended piece by piece: g++ 12 at -O3 warns falsely of overlapping copies in "--" + ....
    std::string column = "--";
    column += rule.name;
    if (!rule.placeholder.empty()) {
      column += '=';
      column += rule.placeholder;
    }
    return column;
  };
  // A first pass finds the widest column, so that the help texts line up. At present it is
  // --screenshot=FILE.png with 21 characters.
  for (const OptionRule& rule : RULES) width = std::max(width, left(rule).size());
  for (const OptionRule& rule : RULES) {
    const std::string column = left(rule);
    // Pads to the widest column plus a gap of two: "--help" has 6 characters and gets 21 - 6 + 2 =
    // 17 blanks. The subtraction cannot wrap around, because `width` is the largest of these
    // sizes.
    text +=
        "  " + column + std::string(width - column.size() + 2, ' ') + std::string(rule.help) + "\n";
  }
  text +=
      "\n"
      "Keys: q, Q or Esc end the program; any other key starts a fresh cycle (Ctrl+C\n"
      "too). In a window, Alt+Enter or F11 toggles full screen and F12 saves a\n"
      "screenshot in the pictures folder. In a window given by --window-id, --root or\n"
      "a screensaver, the keys are the screensaver's: SIGTERM ends the run.\n"
      "In a terminal, symbols need a font with the sextant characters: where the\n"
      "picture shows boxes or question marks, try --terminal-mode=blocks.\n"
      "Inside tmux or screen no kitty image is sent (it would be taken for a title):\n"
      "auto takes sixels where the multiplexer has them, else symbols or blocks.\n"
      "Symbols and blocks give each text column a terminal column; on fewer rows than\n"
      "the text has, whole rows give way: those showing no text, from the bottom up,\n"
      "then the top ones; on fewer than 80 columns, the ends of the longest lines.\n"
      "Kitty images and sixels too large for the terminal show the whole picture\n"
      "reduced.\n"
      "The window opens on X11 (DISPLAY) or Wayland (WAYLAND_DISPLAY); with both set,\n"
      "on X11. SDL_VIDEODRIVER=wayland (or x11) picks the one it opens on.\n"
      "Exit status: 0 when the program ran, even when it ended with a run-time error;\n"
      "2 for a usage error or when the screen cannot be shown.\n"
      "The manual: man velumo.\n";
  return text;
}

// The licence goes with the version, as GNU programs print it: whoever has the binary learns
// what they may do with it.
std::string version_text() {
  // The version is joined to its neighbours as adjacent string literals, so the build must define
  // VELUMO_VERSION with its quotation marks; a bare number would not compile.
  return "velumo " VELUMO_VERSION
         "\n"
         "Copyright 2026 velumo developers\n"
         "License GPL-2.0-or-later: GNU GPL version 2 or later <https://gnu.org/licenses>.\n"
         "The built-in glyphs are GNU Unifont's, under the same licence.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace velumo
