// The command line: which arguments are options, what each option accepts, and the error lines.
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "host/command_line/options.hpp"
#include "support/byte_strings.hpp"

namespace velumo {
namespace {

using Arguments = std::vector<std::string>;

// Writes a command line for failure messages. The brackets make the ends of an argument visible,
// so an empty one or one with spaces can be told apart: {"a", "", "b"} gives "velumo [a] [] [b]".
std::string shown(const Arguments& arguments) {
  std::string out = "velumo";
  for (const std::string& argument : arguments) out += " [" + argument + "]";
  return out;
}

using testing::hex;

// Every field in one line, so that a failure shows all of them and a stray change to any
// field shows too. The fields are taken apart by one binding, which no longer compiles when
// Options gains or loses one: a new field cannot be left out of the comparison.
std::string describe(const Options& o) {
  // The names bind by position, not by spelling, so this list must follow the order in which
  // Options declares its fields. If two fields change places there, they must change places here
  // too, or each is written under the other's label.
  const auto& [display, terminal_mode, speed, clock_readings, text_rows, colour_model,
               duration_seconds, screenshot_file, dump_state_file, record_file, record_fps, stats,
               scale, scale_fill, fullscreen, aspect, font_file, window_id, root, help, version,
               list_presets, given, raw_command_tail] = o;
  // The enumerations go out as plain numbers, so a failure shows the value of display or aspect
  // and not its name. The labels between the fields keep neighbouring values from running
  // together.
  std::ostringstream out;
  out << "display " << int(display) << " terminal-mode " << int(terminal_mode) << " speed ";
  // The speed has three states: not given, max, or a factor. Not given has a word of its own, so
  // --speed=1 ("speed 1") does not compare equal to an Options without a speed ("speed default").
  // max is looked at first, so a max left set hides any factor beside it.
  if (!speed) {
    out << "default";
  } else if (speed->max) {
    out << "max";
  } else {
    out << speed->factor;
  }
  out << " clock";
  // The readings are written in their order, so a missing, extra or swapped reading makes the
  // lines differ. With no readings the label is followed directly by " rows".
  for (const TimeOfDay& t : clock_readings) {
    out << ' ' << t.hours << ':' << t.minutes << ':' << t.seconds << '.' << t.hundredths;
  }
  out << " rows " << text_rows << " colours " << int(colour_model) << " duration ";
  // An absent duration reads "none", which no number prints as. Numbers take the stream's usual
  // form on both sides of a comparison, so 1000000 reads 1e+06 in the expected line as well as in
  // the parsed one.
  if (duration_seconds) {
    out << *duration_seconds;
  } else {
    out << "none";
  }
  // File names stand in brackets, so an empty one shows as [] and spaces in a name stay visible. A
  // scale that is not set is written as 0, which cannot be mistaken for a given one, since
  // --scale=0 is refused. The fill flag is written apart from it, so a number and fill both left
  // set would show.
  out << " screenshot [" << screenshot_file << "] dump [" << dump_state_file << "] stats " << stats
      << " scale " << (scale ? *scale : 0) << " fill " << scale_fill << " fullscreen " << fullscreen
      << " aspect " << int(aspect) << " font [" << font_file << "] help " << help << " version "
      << version << " record [" << record_file << "] fps " << record_fps << " window "
      << (window_id ? std::to_string(*window_id) : "none") << " root " << root << " list-presets "
      << list_presets << " given";
  for (const std::string& name : given) out << ' ' << name;
  // The tail is written as hex because its spaces count and its bytes need not be printable: " a
  // b" and " a b" must not look alike in a failure.
  out << " tail" << hex(raw_command_tail);
  return out.str();
}

// One command line that must be accepted. A row states only what differs from a default Options,
// so an empty function claims that the arguments leave the defaults as they are, as with
// --rows=25.
struct GoodCase {
  Arguments arguments;
  std::function<void(Options&)> expect;  // turns the defaults into what the arguments give
};

// Parses each row and compares the whole result with the defaults as changed by the row's
// function, so an option that also touches a foreign field fails. The ASSERT leaves this helper at
// the first refused row, and the rows after it are not tried; a mere difference is an EXPECT and
// the loop goes on.
void check_parses(std::span<const GoodCase> cases) {
  for (const GoodCase& c : cases) {
    const CommandLine result = parse_command_line(c.arguments);
    // The pointer is null exactly when the parse failed. It points into result, so it must not be
    // used after this turn of the loop. The failure's message is read only when the assertion
    // fails, which is when there is one.
    const auto* options = result ? &*result : nullptr;
    ASSERT_NE(options, nullptr) << shown(c.arguments) << ": " << result.failure().message;
    Options expected;
    c.expect(expected);
    // Which options were given is a list of its own, checked in TheNamesGivenAreKeptOnce.
    expected.given = options->given;
    // The described lines are compared instead of the structures, so a failure prints every field
    // of both.
    EXPECT_EQ(describe(*options), describe(expected)) << shown(c.arguments);
  }
}

// Rows with an empty function pin the defaults: auto, 25 rows, 16 colours, square. Numeric options
// are tried at both ends of their range, such as 0.01 and 10000 for the speed or 1 and 16 for the
// scale. Leading zeros are decimal, so --scale=03 is 3 and --window-id=007 is 7. A number and fill
// exclude each other: --scale=2 --scale=fill must leave the number unset, and the reverse order
// must leave the fill flag off.
TEST(Options, EachOptionTakesItsGoodValues) {
  const GoodCase cases[] = {
      {{}, [](Options&) {}},
      {{"--display=auto"}, [](Options&) {}},
      {{"--display=window"}, [](Options& o) { o.display = RequestedDisplay::window; }},
      {{"--display=terminal"}, [](Options& o) { o.display = RequestedDisplay::terminal; }},
      {{"--display=none"}, [](Options& o) { o.display = RequestedDisplay::none; }},
      {{"--terminal-mode=auto"}, [](Options&) {}},
      {{"--terminal-mode=kitty"}, [](Options& o) { o.terminal_mode = TerminalMode::kitty; }},
      {{"--terminal-mode=sixels"}, [](Options& o) { o.terminal_mode = TerminalMode::sixels; }},
      {{"--terminal-mode=symbols"}, [](Options& o) { o.terminal_mode = TerminalMode::symbols; }},
      {{"--terminal-mode=blocks"}, [](Options& o) { o.terminal_mode = TerminalMode::blocks; }},
      {{"--speed=1"}, [](Options& o) { o.speed = Speed{.factor = 1}; }},
      {{"--speed=2"}, [](Options& o) { o.speed = Speed{.factor = 2}; }},
      {{"--speed=0.5"}, [](Options& o) { o.speed = Speed{.factor = 0.5}; }},
      {{"--speed=007.250"}, [](Options& o) { o.speed = Speed{.factor = 7.25}; }},
      {{"--speed=0.01"}, [](Options& o) { o.speed = Speed{.factor = 0.01}; }},
      {{"--speed=10000"}, [](Options& o) { o.speed = Speed{.factor = 10000}; }},
      {{"--speed=1e2"}, [](Options& o) { o.speed = Speed{.factor = 100}; }},
      {{"--speed=2.5E-1"}, [](Options& o) { o.speed = Speed{.factor = 0.25}; }},
      {{"--speed=max"}, [](Options& o) { o.speed = Speed{.max = true}; }},
      {{"--clock=12:34:56.78"},
       [](Options& o) {
         // The outer braces are the list and the inner ones a single reading: hours, minutes,
         // seconds, hundredths.
         o.clock_readings = {{12, 34, 56, 78}};
       }},
      {{"--clock=00:00:00.00,23:59:59.99,07:08:09.01"},
       [](Options& o) {
         // Commas separate the readings and their order is kept. The row holds the first and the
         // last reading of a day, and 07:08:09.01 shows that 08 and 09 are read as decimal, not
         // refused as octal.
         o.clock_readings = {{0, 0, 0, 0}, {23, 59, 59, 99}, {7, 8, 9, 1}};
       }},
      {{"--rows=25"}, [](Options&) {}},
      {{"--rows=20"}, [](Options& o) { o.text_rows = 20; }},
      {{"--colours=16"}, [](Options&) {}},
      {{"--colours=8"}, [](Options& o) { o.colour_model = ColourModel::eight_colour; }},
      {{"--duration=90"}, [](Options& o) { o.duration_seconds = 90; }},
      {{"--duration=0.25"}, [](Options& o) { o.duration_seconds = 0.25; }},
      {{"--duration=0.000001"}, [](Options& o) { o.duration_seconds = 0.000001; }},
      {{"--duration=1000000"}, [](Options& o) { o.duration_seconds = 1000000; }},
      {{"--duration=1e-3"}, [](Options& o) { o.duration_seconds = 0.001; }},
      {{"--duration=1E6"}, [](Options& o) { o.duration_seconds = 1000000; }},
      {{"--duration=1.5e+1"}, [](Options& o) { o.duration_seconds = 15; }},
      {{"--screenshot=out/last.png"}, [](Options& o) { o.screenshot_file = "out/last.png"; }},
      {{"--dump-state=state.txt"}, [](Options& o) { o.dump_state_file = "state.txt"; }},
      {{"--record=clip.gif"}, [](Options& o) { o.record_file = "clip.gif"; }},
      {{"--record-fps=1"}, [](Options& o) { o.record_fps = 1; }},
      {{"--record-fps=100"}, [](Options& o) { o.record_fps = 100; }},
      {{"--font=my font=2.hex"}, [](Options& o) { o.font_file = "my font=2.hex"; }},
      {{"--stats"}, [](Options& o) { o.stats = true; }},
      {{"--scale=1"}, [](Options& o) { o.scale = 1; }},
      {{"--scale=16"}, [](Options& o) { o.scale = 16; }},
      {{"--scale=03"}, [](Options& o) { o.scale = 3; }},
      {{"--scale=fill"}, [](Options& o) { o.scale_fill = true; }},
      {{"--scale=fill", "--scale=2"}, [](Options& o) { o.scale = 2; }},  // the last one counts
      {{"--scale=2", "--scale=fill"}, [](Options& o) { o.scale_fill = true; }},
      {{"--fullscreen"}, [](Options& o) { o.fullscreen = true; }},
      {{"--window-id=1"}, [](Options& o) { o.window_id = 1; }},
      {{"--window-id=4294967295"}, [](Options& o) { o.window_id = 4294967295u; }},
      {{"--window-id=0x3a00007"}, [](Options& o) { o.window_id = 0x3a00007; }},
      {{"--window-id=0XFFffFFff"}, [](Options& o) { o.window_id = 0xFFFFFFFFu; }},
      {{"--window-id=007"}, [](Options& o) { o.window_id = 7; }},
      {{"--root"}, [](Options& o) { o.root = true; }},
      {{"--display=window", "--root"},
       [](Options& o) {
         // Both fields are expected because both options were given. In the row with --root alone
         // the display stays at its default, so --root does not choose a display by itself.
         o.display = RequestedDisplay::window;
         o.root = true;
       }},
      {{"--aspect=square"}, [](Options&) {}},
      {{"--aspect=4:3"}, [](Options& o) { o.aspect = Aspect::four_to_three; }},
      {{"--help"}, [](Options& o) { o.help = true; }},
      {{"--version"}, [](Options& o) { o.version = true; }},
      {{"--list-presets"}, [](Options& o) { o.list_presets = true; }},
      {{"-h"}, [](Options& o) { o.help = true; }},
      {{"-V"}, [](Options& o) { o.version = true; }},
      {{"-h", "--stats"}, [](Options& o) { o.help = o.stats = true; }},
  };
  check_parses(cases);
}

// The tail is built by putting one space before each message argument: "@3", "-hi-" becomes " @3
// -hi-". An empty argument therefore adds just its space, so "a", "", "b" gives " a  b" with two.
// The double dash that ends the options is left out, and with nothing after it the tail stays
// empty.
TEST(Options, OptionsEndAtTheFirstMessageArgumentOrALoneDoubleDash) {
  const GoodCase cases[] = {
      {{"@3", "-hi-"}, [](Options& o) { o.raw_command_tail = " @3 -hi-"; }},
      // -h and -V are short options only as the very first argument.
      {{"--", "-h"}, [](Options& o) { o.raw_command_tail = " -h"; }},
      {{"@3", "-V"}, [](Options& o) { o.raw_command_tail = " @3 -V"; }},
      {{"--stats", "-h"},
       [](Options& o) {
         // The option before the message still counts; the -h that follows it is no longer the
         // first argument and so begins the message.
         o.stats = true;
         o.raw_command_tail = " -h";
       }},
      {{"-help"}, [](Options& o) { o.raw_command_tail = " -help"; }},
      {{"-v"}, [](Options& o) { o.raw_command_tail = " -v"; }},
      {{"-"}, [](Options& o) { o.raw_command_tail = " -"; }},
      {{"--", "--stats"}, [](Options& o) { o.raw_command_tail = " --stats"; }},
      {{"--stats", "--", "--", "x"},
       [](Options& o) {
         // Only the first double dash ends the options and disappears. The second is already
         // message text and is kept, giving " -- x".
         o.stats = true;
         o.raw_command_tail = " -- x";
       }},
      {{"--rows=20", "hello", "--rows=25", "--bogus"},
       [](Options& o) {
         // Once "hello" has begun the message, nothing after it is read as an option: --rows=25
         // does not replace the 20, and --bogus is not an error.
         o.text_rows = 20;
         o.raw_command_tail = " hello --rows=25 --bogus";
       }},
      {{"--stats", "--"}, [](Options& o) { o.stats = true; }},
      {{""}, [](Options& o) { o.raw_command_tail = " "; }},
      {{"a", "", "b"}, [](Options& o) { o.raw_command_tail = " a  b"; }},
  };
  check_parses(cases);
}

// A repeated option replaces the earlier value completely. After --speed=max --speed=3 the max
// flag must be off again, since describe would otherwise write "max" and the row would fail.
TEST(Options, TheLastOfARepeatedOptionWins) {
  const GoodCase cases[] = {
      {{"--rows=20", "--rows=25"}, [](Options&) {}},
      {{"--speed=max", "--speed=3"}, [](Options& o) { o.speed = Speed{.factor = 3}; }},
      {{"--speed=3", "--speed=max"}, [](Options& o) { o.speed = Speed{.max = true}; }},
      {{"--clock=01:00:00.00,02:00:00.00", "--clock=03:00:00.00"},
       [](Options& o) {
         // The second --clock replaces the whole list and is not appended to it, so 03:00 is the
         // only reading left, not the third of three.
         o.clock_readings = {{3, 0, 0, 0}};
       }},
      {{"--display=none", "--display=window"},
       [](Options& o) { o.display = RequestedDisplay::window; }},
      {{"--font=a.hex", "--font=b.hex"}, [](Options& o) { o.font_file = "b.hex"; }},
      {{"--stats", "--stats"}, [](Options& o) { o.stats = true; }},
  };
  check_parses(cases);
}

// The names of the options given, as the idle options' warnings name them: each once, in the
// order first given, the short forms by their long names, none from the message.
TEST(Options, TheNamesGivenAreKeptOnce) {
  // These rows carry the list itself, because check_parses copies the parsed list into its
  // expectation and so cannot find a mistake in it.
  const struct {
    Arguments arguments;
    std::vector<std::string> given;
  } cases[] = {
      {{}, {}},
      {{"--stats", "--rows=20", "--stats"}, {"stats", "rows"}},
      {{"--scale=fill", "--scale=2"}, {"scale"}},
      {{"-h", "--stats"}, {"help", "stats"}},
      {{"--stats", "--", "--rows=20"}, {"stats"}},
      {{"--rows=20", "hello", "--scale=2"}, {"rows"}},
  };
  // The vectors are compared element by element, so order counts as well: --stats --rows=20
  // --stats must give stats, rows, with the repeat neither added nor moved to the end.
  for (const auto& c : cases) {
    const CommandLine result = parse_command_line(c.arguments);
    ASSERT_TRUE(result) << shown(c.arguments) << ": " << result.failure().message;
    EXPECT_EQ(result->given, c.given) << shown(c.arguments);
  }
}

// Refused values are quoted as typed, so "window " shows its trailing space. --rows and --colours
// take their exact texts, which is why 025 is refused although --scale=03 is taken. 1e-400 is too
// small for a double and becomes 0, 1e400 is too large for one, and both must be refused.
// 4294967296 is 2 to the power 32, one more than the largest window id. Signs, surrounding spaces
// and trailing characters are refused for numbers.
TEST(Options, BadCommandLinesGiveOneLineNamingTheOption) {
  // The rule is checked in full by one row, the one for 24:00:00.00; the other clock rows check
  // only how it begins.
  const std::string clock_rule =
      "is not a reading HH:MM:SS.CC (hours 00..23, minutes and seconds 00..59, hundredths 00..99)";
  // Because only a part is compared, a row can stop early. The row with 400 nines expects just the
  // first ten, as the quoted value is not promised in full.
  const struct {
    Arguments arguments;
    std::string error;  // a part of the line
  } cases[] = {
      {{"--bogus"}, "unknown option: --bogus"},
      {{"--bogus=1", "hi"}, "unknown option: --bogus"},
      {{"--Rows=25"}, "unknown option: --Rows"},
      {{"--row=25"}, "unknown option: --row"},
      {{"---stats"}, "unknown option: ---stats"},
      {{"--=25"}, "unknown option: --=25"},

      {{"--display"}, "--display needs a value: auto, window, terminal or none"},
      {{"--display="}, "--display needs a value"},
      {{"--display=Window"}, "--display: \"Window\" is not auto, window, terminal or none"},
      {{"--display=window "}, "--display: \"window \" is not"},
      {{"--terminal-mode=sixel"},
       "--terminal-mode: \"sixel\" is not auto, kitty, sixels, symbols or blocks"},

      {{"--speed"}, "--speed needs a value"},
      {{"--speed=0"}, "--speed: \"0\" is not a factor from 0.01 to 10000, or max"},
      {{"--speed=0.009"}, "--speed: \"0.009\" is not"},
      {{"--speed=10000.5"}, "--speed: \"10000.5\" is not"},
      {{"--speed=-1"}, "--speed: \"-1\" is not"},
      {{"--speed=+2"}, "--speed: \"+2\" is not"},
      {{"--speed=1e"}, "--speed: \"1e\" is not"},
      {{"--speed=1e+"}, "--speed: \"1e+\" is not"},
      {{"--speed=e2"}, "--speed: \"e2\" is not"},
      {{"--speed=1e2.5"}, "--speed: \"1e2.5\" is not"},
      {{"--speed=1e--2"}, "--speed: \"1e--2\" is not"},
      {{"--speed=1e5"}, "--speed: \"1e5\" is not"},
      {{"--speed=inf"}, "--speed: \"inf\" is not"},
      {{"--speed=nan"}, "--speed: \"nan\" is not"},
      {{"--speed=0x10"}, "--speed: \"0x10\" is not"},
      {{"--speed=.5"}, "--speed: \".5\" is not"},
      {{"--speed=5."}, "--speed: \"5.\" is not"},
      {{"--speed=1,5"}, "--speed: \"1,5\" is not"},
      {{"--speed= 2"}, "--speed: \" 2\" is not"},
      {{"--speed=2x"}, "--speed: \"2x\" is not"},
      {{"--speed=MAX"}, "--speed: \"MAX\" is not"},
      {{"--speed=" + std::string(400, '9')}, "--speed: \"9999999999"},

      {{"--clock"}, "--clock needs a value"},
      {{"--clock=24:00:00.00"}, "--clock: \"24:00:00.00\" " + clock_rule},
      {{"--clock=12:60:00.00"}, "--clock: \"12:60:00.00\" is not a reading"},
      {{"--clock=12:00:60.00"}, "--clock: \"12:00:60.00\" is not a reading"},
      {{"--clock=1:00:00.00"}, "--clock: \"1:00:00.00\" is not a reading"},
      {{"--clock=12:00:00.0"}, "--clock: \"12:00:00.0\" is not a reading"},
      {{"--clock=12:00:00.000"}, "--clock: \"12:00:00.000\" is not a reading"},
      {{"--clock=12:00:00"}, "--clock: \"12:00:00\" is not a reading"},
      {{"--clock=12.00.00.00"}, "--clock: \"12.00.00.00\" is not a reading"},
      {{"--clock=12:00:00.0a"}, "--clock: \"12:00:00.0a\" is not a reading"},
      {{"--clock=12:00:00.00 "}, "--clock: \"12:00:00.00 \" is not a reading"},
      {{"--clock=01:00:00.00,25:00:00.00"}, "--clock: \"25:00:00.00\" is not a reading"},
      {{"--clock=12:00:00.00,"}, "--clock: a reading is missing in \"12:00:00.00,\""},
      {{"--clock=,12:00:00.00"}, "--clock: a reading is missing"},
      {{"--clock=12:00:00.00,,13:00:00.00"}, "--clock: a reading is missing"},

      {{"--rows"}, "--rows needs a value: 25 or 20"},
      {{"--rows=25x"}, "--rows: \"25x\" is not 25 or 20"},
      {{"--rows=30"}, "--rows: \"30\" is not 25 or 20"},
      {{"--rows=025"}, "--rows: \"025\" is not 25 or 20"},
      {{"--colours=4"}, "--colours: \"4\" is not 16 or 8"},
      {{"--colours=16.0"}, "--colours: \"16.0\" is not 16 or 8"},

      {{"--duration"}, "--duration needs a value"},
      {{"--duration=0"}, "--duration: \"0\" is not a number of seconds above 0"},
      {{"--duration=0.000"}, "--duration: \"0.000\" is not"},
      {{"--duration=-5"}, "--duration: \"-5\" is not"},
      {{"--duration=10s"}, "--duration: \"10s\" is not"},
      {{"--duration=1e-400"}, "--duration: \"1e-400\" is not"},
      {{"--duration=1e400"}, "--duration: \"1e400\" is not"},
      {{"--duration=1e7"}, "--duration: \"1e7\" is not"},
      {{"--duration=1 e3"}, "--duration: \"1 e3\" is not"},
      {{"--duration=1000000.5"}, "--duration: \"1000000.5\" is not"},

      {{"--scale"}, "--scale needs a value"},
      {{"--scale=0"}, "--scale: \"0\" is not a whole number from 1 to 16, or fill"},
      {{"--scale=17"}, "--scale: \"17\" is not a whole number from 1 to 16, or fill"},
      {{"--scale=1.5"}, "--scale: \"1.5\" is not"},
      {{"--scale=+2"}, "--scale: \"+2\" is not"},
      {{"--scale=2x"}, "--scale: \"2x\" is not"},
      {{"--scale=Fill"}, "--scale: \"Fill\" is not"},
      {{"--scale=99999999999999999999"}, "--scale: \"99999999999999999999\" is not"},

      {{"--aspect=16:10"}, "--aspect: \"16:10\" is not square or 4:3"},
      {{"--aspect=4/3"}, "--aspect: \"4/3\" is not square or 4:3"},

      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--record"}, "--record needs a value"},
      {{"--record-fps=0"}, "--record-fps: \"0\" is not a whole number from 1 to 100"},
      {{"--record-fps=101"}, "--record-fps: \"101\" is not a whole number from 1 to 100"},
      {{"--record-fps=29.97"}, "--record-fps: \"29.97\" is not"},
      {{"--screenshot="}, "--screenshot needs a value"},
      {{"--dump-state="}, "--dump-state needs a value"},
      {{"--font="}, "--font needs a value"},

      {{"--window-id"}, "--window-id needs a value: an X window id, decimal or 0x-hex"},
      {{"--window-id=0"}, "--window-id: \"0\" is not a window id (decimal or 0x-hex, 1 to"},
      {{"--window-id=0x0"}, "--window-id: \"0x0\" is not a window id"},
      {{"--window-id=4294967296"}, "--window-id: \"4294967296\" is not a window id"},
      {{"--window-id=0x100000000"}, "--window-id: \"0x100000000\" is not a window id"},
      {{"--window-id=-5"}, "--window-id: \"-5\" is not a window id"},
      {{"--window-id=+5"}, "--window-id: \"+5\" is not a window id"},
      {{"--window-id=0x"}, "--window-id: \"0x\" is not a window id"},
      {{"--window-id=0x-5"}, "--window-id: \"0x-5\" is not a window id"},
      {{"--window-id=12ab"}, "--window-id: \"12ab\" is not a window id"},
      {{"--window-id= 5"}, "--window-id: \" 5\" is not a window id"},
      {{"--window-id=5 "}, "--window-id: \"5 \" is not a window id"},
      {{"--root=1"}, "--root takes no value"},
      {{"--list-presets=1"}, "--list-presets takes no value"},
      {{"--stats=1"}, "--stats takes no value"},
      {{"--stats="}, "--stats takes no value"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--help=me"}, "--help takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"-h", "--rows=30"}, "--rows: \"30\""},
      {{"--record-fps"}, "--record-fps needs a value: a whole number from 1 to 100"},
      {{"--scale=1e1"}, "--scale: \"1e1\" is not a whole number"},
      {{"--record-fps=3e1"}, "--record-fps: \"3e1\" is not a whole number"},
      {{"--window-id=1e3"}, "--window-id: \"1e3\" is not a window id"},

      // The first fault decides, even when a later option would have overridden it.
      {{"--stats", "--rows=30", "--bogus"}, "--rows: \"30\""},
      {{"--rows=30", "--rows=25"}, "--rows: \"30\""},

      // The message is part of the command line too.
      {{"--", "ok", "\xE2\x82\xAC"}, "Shift-JIS cannot hold: U+20AC"},
  };
  for (const auto& c : cases) {
    const CommandLine result = parse_command_line(c.arguments);
    // failure() is asked for only when the parse failed; a null pointer means that the bad command
    // line was accepted, which the next assertion reports with its arguments.
    const auto* error = result ? nullptr : &result.failure();
    ASSERT_NE(error, nullptr) << shown(c.arguments) << " was taken";
    // A wrong text is an EXPECT, so the remaining rows are still tried and one run shows every
    // message that differs.
    EXPECT_NE(error->message.find(c.error), std::string::npos)
        << shown(c.arguments) << " gave: " << error->message;
    EXPECT_EQ(error->message.find('\n'), std::string::npos) << shown(c.arguments);
    // The message must not start with the program's name; it begins with the option or with the
    // complaint itself.
    EXPECT_FALSE(error->message.starts_with("velumo")) << shown(c.arguments);
    // One thing once: the option the line is about is named once.
    const std::string& line = error->message;
    // Lines such as "unknown option: --bogus" or the one about Shift-JIS do not begin with an
    // option, so this check passes them by.
    if (line.starts_with("--")) {
      // The option's name ends at the first colon, equals sign or space: from "--rows: "30" is not
      // 25 or 20" this takes "--rows". The search below starts just behind it, so the first
      // mention is not counted as a repeat.
      const std::string option = line.substr(0, line.find_first_of(":= "));
      EXPECT_EQ(line.find(option, option.size()), std::string::npos) << line;
    }
  }
}

// The values are long, hold control bytes, are not UTF-8, or consist of 100000 commas, each with a
// reading missing beside it. In the row with 39 letters x the character takes bytes 40 to 42, so
// shortening the value after 40 or 41 bytes would split it.
TEST(Options, AnErrorLineStaysOneShortLineWhateverTheValue) {
  const Arguments cases[] = {
      {"--rows=" + std::string(100000, '9')},
      {"--rows=2\n5\r\x1B[2J"},
      {"--clock=" + std::string(100000, ',')},
      {"--display=\x82\xA0\x82\xA2"},                                   // Shift-JIS, not UTF-8
      {"--display=" + std::string(39, 'x') + "\xE6\x97\xA5" + "tail"},  // cut inside a character
      {"--" + std::string(100000, 'x')},
  };
  for (const Arguments& arguments : cases) {
    const CommandLine result = parse_command_line(arguments);
    const auto* error = result ? nullptr : &result.failure();
    ASSERT_NE(error, nullptr);
    const std::string& line = error->message;
    // An ASSERT, so an overlong line ends the test before the loops below report on each of its
    // bytes. The message itself prints at most 200 bytes of it.
    ASSERT_LT(line.size(), 200u) << line.substr(0, 200) << "...";
    // The bytes must be unsigned: where char is signed, the bytes of a multi-byte character would
    // be negative and fail the comparison with 0x20. This check also refuses a line feed, 0x0A,
    // and so keeps the message on one line.
    for (unsigned char byte : line) {
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "control byte in: " << line;
    }
    // What reaches the terminal must be UTF-8: every multi-byte sequence complete.
    for (std::size_t i = 0; i < line.size();) {
      // The lead byte gives the length of the sequence: 0xE6 is at least 0xE0 but below 0xF0, so 3
      // bytes. The comparisons must run from the highest bound down. Bytes that cannot lead, such
      // as 0x82, also come out as 2 here and are refused by the next assertion, which allows only
      // 0xC2 to 0xF4 above ASCII.
      const auto lead = static_cast<unsigned char>(line[i]);
      const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      ASSERT_TRUE(lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4)) << line;
      // Must come before the loop below, which reads the following bytes without looking at the
      // end of the line.
      ASSERT_LE(i + length, line.size()) << "cut UTF-8 sequence in: " << line;
      for (std::size_t k = 1; k < length; ++k) {
        // A continuation byte has 10 as its top two bits, so masking with 0xC0 leaves 0x80: 0x97
        // passes, while an ASCII letter such as 0x74 leaves 0x40 and shows a broken sequence.
        ASSERT_EQ(static_cast<unsigned char>(line[i + k]) & 0xC0, 0x80) << line;
      }
      // Steps to the next lead byte. The length is at least 1, so the loop always comes to an end.
      i += length;
    }
  }
}

TEST(Options, TheArgumentVectorSkipsTheProgramName) {
  // The program name is itself spelt like an option. If it were parsed, stats would be on and
  // "stats" would be among the given names, and the comparison below would fail.
  const char* const argv[] = {"--stats", "--rows=20", "hi", "--fullscreen"};
  const CommandLine result = parse_command_line(4, argv);
  const auto* options = result ? &*result : nullptr;
  ASSERT_NE(options, nullptr);
  Options expected;
  expected.text_rows = 20;
  // Set by hand, since this test does not go through check_parses. --fullscreen is absent because
  // it follows "hi" and belongs to the message.
  expected.given = {"rows"};
  expected.raw_command_tail = " hi --fullscreen";
  EXPECT_EQ(describe(*options), describe(expected));

  // A program name with no arguments must be accepted; only the success is checked here, not the
  // fields.
  const char* const alone[] = {"velumo"};
  EXPECT_TRUE(static_cast<bool>(parse_command_line(1, alone)));
}

// The first line of the help is compared in full, and the text must end with a line feed. The
// other parts may stand anywhere and in any order, so the help can be rearranged without touching
// this test.
TEST(Options, HelpListsEveryOptionTheKeysAndTheExitStatus) {
  const std::string help = help_text();
  EXPECT_TRUE(help.starts_with("Usage: velumo [OPTION]... [--] [MESSAGE]...\n")) << help;
  EXPECT_TRUE(help.ends_with("\n"));
  const char* const expected[] = {
      "--display=",
      "--terminal-mode=",
      "--speed=",
      "--clock=",
      "--rows=25|20",
      "--colours=16|8",
      "--duration=",
      "--screenshot=",
      "--dump-state=",
      "--stats",
      "--scale=",
      "--fullscreen",
      "--aspect=square|4:3",
      "--font=",
      "--help",
      "--version",
      "q, Q or Esc",
      "any other key",
      "Exit status: 0",
      "2 for a usage error",
      "--record=FILE.gif",
      "--record-fps=N",
      "--window-id=ID",
      "--root",
      "--list-presets",
      "(also -h)",
      "(also -V)",
      "126",
      "Alt+Enter or F11",
      "F12",
      "SIGTERM",
      "man velumo",
      "built-in glyphs draw what it lacks",
  };
  // A missing part does not end the loop, so one run names every part that the help lacks.
  for (const char* part : expected) {
    EXPECT_NE(help.find(part), std::string::npos) << "no " << part << " in:\n" << help;
  }
  EXPECT_NE(help.find("SDL_VIDEODRIVER=wayland"), std::string::npos) << help;  // the other one
  std::istringstream lines(help);
  // getline drops the line feed, so it is not counted. The size is in bytes, not columns: a
  // character outside ASCII counts as two or more towards the 80.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << "too wide for a terminal: " << line;
  }
}

TEST(Options, VersionNamesTheProgramAndItsLicence) {
  const std::string version = version_text();
  // Without a line feed find gives npos, and substr then takes the whole text, so a version text
  // of one line works too.
  const std::string first_line = version.substr(0, version.find('\n'));
  EXPECT_TRUE(first_line.starts_with("velumo ")) << version;
  // Something must follow the name: "velumo " has 7 characters, so the first line needs at least
  // 8. What the version looks like is left open, so a new version number needs no change here.
  EXPECT_GT(first_line.size(), std::string("velumo ").size()) << version;
  EXPECT_NE(version.find("GPL-2.0-or-later"), std::string::npos) << version;
  EXPECT_NE(version.find("Unifont"), std::string::npos) << version;
  std::istringstream lines(version);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << "too wide for a terminal: " << line;
  }
}

}  // namespace
}  // namespace velumo
