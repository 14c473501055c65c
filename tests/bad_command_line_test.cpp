// Bad command lines against the real binary. Whatever the arguments, the program either runs
// (exit 0) or refuses with exit 2 and exactly one short line on standard error, nothing on
// standard output; it never crashes and never hangs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/text/utf8.hpp"
#include "support/program_runner.hpp"

namespace velumo::testing {
namespace {

// Each row of the table carries one of these values, and the switch in the first test turns it
// into checks on the exit code and both streams. A signal or a timeout fails a row before its
// outcome is looked at. The switch has no default, so a new value needs its own case there;
// without one its rows would pass on merely ending by themselves.
enum class Outcome {
  runs,     // exit 0, both streams empty: "q" on standard input ended it
  refused,  // exit 2, one line on standard error naming the problem, standard output empty
  informs,  // exit 0, the text on standard output starts with `mentions`
  warns,    // exit 0, standard output empty, warning lines on standard error, one naming `mentions`
};

// The table fills this by position, so the order of the fields is part of its format.
struct BadCase {
  const char* name;
  std::vector<std::string> arguments;  // "@scratch@" stands for the test's scratch folder
  Outcome outcome;
  // Rows that warn use it too, as text to be found anywhere on standard error. Those rows, and the
  // ones that refuse or inform, have to give it: the empty default is found in any text and would
  // make the check pass whatever was printed. Rows that run leave it out, since nothing reads it
  // for them.
  std::string mentions = "";  // refused: part of the error line; informs: start of the output
};

// Headless, never waiting, with a reproducible clock: a run that is not refused ends at the
// first key. Each case's own arguments come after these and win over them.
const std::vector<std::string> HEADLESS{"--display=none", "--speed=max", "--clock=12:00:00.50",
                                        "--duration=5"};

// Builds arguments of a chosen size with a single allocation: 33333 times "日", at 3 bytes each, is
// 99999 bytes. Zero times gives an empty string.
std::string repeated(const std::string& unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// Each copy brings its own comma and `last` has none, so the list ends without a trailing comma.
// For 8000 readings that is 8 + 7999 * 12 + 11 = 96007 bytes. `count` must be at least 1, because
// 0 - 1 wraps around to a huge unsigned number. With only `last` bad, the program has to read the
// whole list to find it.
std::string many_clock_readings(std::size_t count, const std::string& last) {
  return "--clock=" + repeated("07:30:12.34,", count - 1) + last;
}

// A terminal would take these as controls or a line break, not as text on the one line.
bool has_control(const std::string& line) {
  // Going byte by byte cannot misfire inside a character: in valid UTF-8, 0xC2 and 0xE2 only ever
  // start a sequence, as the bytes that follow a lead byte are 0x80 to 0xBF.
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Where char is signed, a byte such as 0xE6 would be negative without the cast and count as
    // below 0x20.
    const auto byte = static_cast<unsigned char>(line[i]);
    // Past the end this gives 0, which is in none of the ranges below, so a sequence cut off at
    // the end of the line neither matches nor reads out of bounds.
    const auto next = [&](std::size_t k) {
      return i + k < line.size() ? static_cast<unsigned char>(line[i + k]) : 0;
    };
    // Tabs and line feeds count as well. The caller has already taken off the closing line feed,
    // so one found here means a second line.
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0080 to U+009F are encoded as C2 80 to C2 9F. The CSI of one of the rows, U+009B, is C2 9B
    // and is caught; a no-break space, C2 A0, is not.
    if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) return true;            // C1
    if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {  // LS, PS
      return true;
    }
  }
  return false;
}

// Used for failure messages alone; the checks look at the unescaped text. Bytes outside printable
// ASCII become hexadecimal, so "日" shows as \xE6\x97\xA5 and a stray control cannot upset the
// terminal showing the log.
std::string printable(const std::string& text) {
  std::string out;
  // The limit counts bytes before escaping, so the result can reach 4 * 300 characters plus the
  // dots. A shorter text is taken whole.
  for (const char c : text.substr(0, 300)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      // An escape is 4 characters and the closing null, so 8 bytes are enough.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return text.size() > 300 ? out + "..." : out;
}

// Many rows stand in pairs on either side of a limit: --speed=10000 runs and 10001 is refused,
// --duration=1000000 runs and 1000001 is refused. A literal split in two, as in "\x9B" "2J", has
// to stay split: a hexadecimal escape takes in all the hexadecimal digits after it, so "\x9B2J"
// would swallow the 2.
const BadCase CASES[] = {
    // Unknown options.
    {"unknown_option", {"--bogus"}, Outcome::refused, "--bogus"},
    {"unknown_option_with_a_value", {"--bogus=1"}, Outcome::refused, "--bogus"},
    {"names_are_case_sensitive", {"--Display=none"}, Outcome::refused, "--Display"},
    {"three_dashes", {"---"}, Outcome::refused, "---"},
    {"a_value_without_a_name", {"--=none"}, Outcome::refused, "unknown option"},
    {"unknown_after_good_ones", {"--rows=20", "--colours=8", "--nope"}, Outcome::refused, "--nope"},
    {"one_dash_is_message_text", {"-x"}, Outcome::runs},
    {"a_lone_dash_is_message_text", {"-"}, Outcome::runs},

    // --display and --terminal-mode.
    {"display_empty", {"--display="}, Outcome::refused, "--display"},
    {"display_unknown", {"--display=tv"}, Outcome::refused, "--display"},
    {"display_upper_case", {"--display=NONE"}, Outcome::refused, "--display"},
    {"display_trailing_blank", {"--display=none "}, Outcome::refused, "--display"},
    {"display_line_feed", {"--display=none\nx"}, Outcome::refused, "--display"},
    {"terminal_mode_unknown", {"--terminal-mode=colour"}, Outcome::refused, "--terminal-mode"},
    {"terminal_mode_empty", {"--terminal-mode="}, Outcome::refused, "--terminal-mode"},

    // --speed.
    {"speed_empty", {"--speed="}, Outcome::refused, "--speed"},
    {"speed_zero", {"--speed=0"}, Outcome::refused, "--speed"},
    {"speed_below_the_least", {"--speed=0.001"}, Outcome::refused, "--speed"},
    {"speed_above_the_most", {"--speed=10001"}, Outcome::refused, "--speed"},
    {"speed_negative", {"--speed=-1"}, Outcome::refused, "--speed"},
    {"speed_with_a_sign", {"--speed=+1"}, Outcome::refused, "--speed"},
    {"speed_exponent", {"--speed=1e3"}, Outcome::runs},
    {"speed_exponent_too_large", {"--speed=1e5"}, Outcome::refused, "--speed"},
    {"speed_exponent_without_digits", {"--speed=1e"}, Outcome::refused, "--speed"},
    {"speed_infinity", {"--speed=inf"}, Outcome::refused, "--speed"},
    {"speed_not_a_number", {"--speed=nan"}, Outcome::refused, "--speed"},
    {"speed_hexadecimal", {"--speed=0x10"}, Outcome::refused, "--speed"},
    {"speed_point_without_digits_after", {"--speed=1."}, Outcome::refused, "--speed"},
    {"speed_point_without_digits_before", {"--speed=.5"}, Outcome::refused, "--speed"},
    {"speed_comma", {"--speed=1,5"}, Outcome::refused, "--speed"},
    {"speed_huge", {"--speed=" + std::string(400, '9')}, Outcome::refused, "--speed"},
    {"speed_max_misspelt", {"--speed=MAX"}, Outcome::refused, "--speed"},
    {"speed_the_most", {"--speed=10000"}, Outcome::runs},
    {"speed_max", {"--speed=max"}, Outcome::runs},

    // --clock.
    {"clock_empty", {"--clock="}, Outcome::refused, "--clock"},
    {"clock_one_digit_hundredths", {"--clock=12:00:00.5"}, Outcome::refused, "--clock"},
    {"clock_hour_24", {"--clock=24:00:00.00"}, Outcome::refused, "--clock"},
    {"clock_minute_60", {"--clock=12:60:00.00"}, Outcome::refused, "--clock"},
    {"clock_second_60", {"--clock=12:00:60.00"}, Outcome::refused, "--clock"},
    {"clock_trailing_comma", {"--clock=12:00:00.00,"}, Outcome::refused, "--clock"},
    {"clock_leading_comma", {"--clock=,12:00:00.00"}, Outcome::refused, "--clock"},
    {"clock_empty_reading_between",
     {"--clock=12:00:00.00,,07:00:00.00"},
     Outcome::refused,
     "--clock"},
    {"clock_wrong_separators", {"--clock=12-00-00.00"}, Outcome::refused, "--clock"},
    {"clock_full_width_digits", {"--clock=１２:00:00.00"}, Outcome::refused, "--clock"},
    {"clock_8000_readings", {many_clock_readings(8000, "12:00:00.50")}, Outcome::runs},
    {"clock_8000_readings_the_last_bad",
     {many_clock_readings(8000, "12:00:00.5x")},
     Outcome::refused,
     "--clock"},

    // --rows and --colours.
    {"rows_empty", {"--rows="}, Outcome::refused, "--rows"},
    {"rows_24", {"--rows=24"}, Outcome::refused, "--rows"},
    {"rows_leading_zero", {"--rows=025"}, Outcome::refused, "--rows"},
    {"rows_trailing_letter", {"--rows=20x"}, Outcome::refused, "--rows"},
    {"rows_negative", {"--rows=-25"}, Outcome::refused, "--rows"},
    {"rows_huge", {"--rows=" + std::string(100000, '2')}, Outcome::refused, "--rows"},
    {"colours_empty", {"--colours="}, Outcome::refused, "--colours"},
    {"colours_256", {"--colours=256"}, Outcome::refused, "--colours"},
    {"colours_decimal", {"--colours=8.0"}, Outcome::refused, "--colours"},
    {"colours_in_words", {"--colours=sixteen"}, Outcome::refused, "--colours"},
    {"twenty_rows_eight_colours", {"--rows=20", "--colours=8", "@5", "hi"}, Outcome::runs},

    // --duration.
    {"duration_empty", {"--duration="}, Outcome::refused, "--duration"},
    {"duration_zero", {"--duration=0"}, Outcome::refused, "--duration"},
    {"duration_zero_point_zero", {"--duration=0.0"}, Outcome::refused, "--duration"},
    {"duration_above_the_most", {"--duration=1000001"}, Outcome::refused, "--duration"},
    {"duration_negative", {"--duration=-1"}, Outcome::refused, "--duration"},
    {"duration_exponent", {"--duration=1e2"}, Outcome::runs},
    {"duration_negative_exponent", {"--duration=1e-3"}, Outcome::runs},
    {"duration_exponent_underflow", {"--duration=1e-999"}, Outcome::refused, "--duration"},
    {"duration_exponent_overflow", {"--duration=1e999"}, Outcome::refused, "--duration"},
    {"rows_exponent", {"--rows=2e1"}, Outcome::refused, "--rows"},
    {"record_fps_exponent", {"--record-fps=1e1"}, Outcome::refused, "--record-fps"},
    {"duration_with_a_unit", {"--duration=5s"}, Outcome::refused, "--duration"},
    {"duration_huge", {"--duration=1" + std::string(400, '0')}, Outcome::refused, "--duration"},
    {"duration_the_most", {"--duration=1000000"}, Outcome::runs},
    {"duration_a_millisecond", {"--duration=0.001"}, Outcome::runs},

    // Files: empty names, and names that cannot be written or read.
    {"screenshot_empty", {"--screenshot="}, Outcome::refused, "--screenshot"},
    {"screenshot_in_a_missing_folder",
     {"--screenshot=@scratch@/missing/x.png"},
     Outcome::refused,
     "screenshot"},
    {"dump_state_empty", {"--dump-state="}, Outcome::refused, "--dump-state"},
    {"dump_state_in_a_missing_folder",
     {"--dump-state=@scratch@/missing/state.txt"},
     Outcome::refused,
     "state dump"},
    {"dump_state_a_folder", {"--dump-state=@scratch@"}, Outcome::refused, "state dump"},
    {"dump_state_name_with_a_line_feed",
     {"--dump-state=@scratch@/missing/a\nb"},
     Outcome::refused,
     "state dump"},
    {"dump_state_name_100_kB",
     {"--dump-state=@scratch@/" + std::string(100000, 'd')},
     Outcome::refused,
     "state dump"},
    {"font_empty", {"--font="}, Outcome::refused, "--font"},
    {"font_missing", {"--font=@scratch@/missing.hex"}, Outcome::refused, "font"},
    {"font_not_a_font", {"--font=@scratch@/garbage.hex"}, Outcome::refused, "font"},
    {"font_without_glyphs", {"--font=@scratch@/empty.hex"}, Outcome::refused, "font"},
    {"font_name_with_a_line_feed",
     {"--font=@scratch@/missing\nname.hex"},
     Outcome::refused,
     "font"},

    // Options that take no value, and the window's options with nothing to show.
    {"stats_with_a_value", {"--stats=1"}, Outcome::refused, "--stats"},
    {"stats_with_an_empty_value", {"--stats="}, Outcome::refused, "--stats"},
    {"fullscreen_with_a_value", {"--fullscreen=yes"}, Outcome::refused, "--fullscreen"},
    {"help_with_a_value", {"--help=1"}, Outcome::refused, "--help"},
    {"version_with_a_value", {"--version=x"}, Outcome::refused, "--version"},
    {"scale_empty", {"--scale="}, Outcome::refused, "--scale"},
    {"scale_zero", {"--scale=0"}, Outcome::refused, "--scale"},
    {"scale_17", {"--scale=17"}, Outcome::refused, "--scale"},
    {"scale_fraction", {"--scale=1.5"}, Outcome::refused, "--scale"},
    {"scale_negative", {"--scale=-1"}, Outcome::refused, "--scale"},
    {"scale_beyond_int", {"--scale=99999999999999999999"}, Outcome::refused, "--scale"},
    {"aspect_empty", {"--aspect="}, Outcome::refused, "--aspect"},
    {"aspect_unknown", {"--aspect=16:10"}, Outcome::refused, "--aspect"},
    {"window_options_headless",
     {"--scale=16", "--aspect=4:3", "--fullscreen"},
     Outcome::warns,
     "--fullscreen has no effect"},
    {"root_headless", {"--root"}, Outcome::warns, "--root has no effect"},
    {"window_id_headless", {"--window-id=0x1234"}, Outcome::warns, "--window-id has no effect"},
    {"record_fps_without_record", {"--record-fps=10"}, Outcome::warns, "--record-fps"},
    {"terminal_mode_headless", {"--terminal-mode=kitty"}, Outcome::warns, "--terminal-mode"},
    {"help", {"--help"}, Outcome::informs, "Usage: velumo"},
    {"version", {"--version"}, Outcome::informs, "velumo "},
    {"list_presets", {"--list-presets"}, Outcome::informs, "token "},

    // Bytes that are not UTF-8.
    {"message_not_utf8", {"\xFF\xFE"}, Outcome::runs},
    {"message_cut_utf8_sequence", {"\xE6\x97"}, Outcome::runs},
    {"message_overlong_utf8", {"\xC0\xAF"}, Outcome::runs},
    {"option_value_not_utf8", {"--display=\xFF"}, Outcome::refused, "--display"},
    {"option_name_not_utf8", {"--\xFF\xFE"}, Outcome::refused, "unknown option"},
    // Valid UTF-8 that a terminal takes as a control or line break.
    {"option_name_with_next_line", {"--\xC2\x85"}, Outcome::refused, "unknown option"},
    {"option_name_found_by_fuzzing",
     {"--\xC6\x93\xD2\x93\xC2\x97\xC5\x93"},
     Outcome::refused,
     "unknown option"},
    {"option_value_with_csi",
     {"--display=\xC2\x9B"
      "2J"},
     Outcome::refused,
     "--display"},
    {"option_value_with_line_separator",
     {"--rows=2\xE2\x80\xA8"
      "5"},
     Outcome::refused,
     "--rows"},

    // Huge arguments.
    {"message_100_kB", {std::string(100000, 'm')}, Outcome::runs},
    {"message_100_kB_of_kanji", {repeated("日", 33333)}, Outcome::runs},
    {"many_message_arguments", std::vector<std::string>(5000, "ab"), Outcome::runs},
    {"option_value_100_kB",
     {"--display=" + std::string(100000, 'x')},
     Outcome::refused,
     "--display"},
    {"option_name_100_kB", {"--" + std::string(100000, 'x')}, Outcome::refused, "unknown option"},

    // Characters CP932 cannot hold, wherever they stand.
    {"emoji", {"😀"}, Outcome::refused, "U+1F600"},
    {"hangul", {"한국"}, Outcome::refused, "U+D55C"},
    {"right_to_left_override", {"a\u202Eb"}, Outcome::refused, "U+202E"},
    {"past_the_126_byte_cut", {std::string(200, 'a'), "😀"}, Outcome::refused, "U+1F600"},
    {"in_a_later_argument", {"ok", "日本", "🎉"}, Outcome::refused, "U+1F389"},

    // Where the options end.
    {"double_dash_then_an_unknown_option", {"--", "--bogus"}, Outcome::runs},
    {"double_dash_twice", {"--", "--"}, Outcome::runs},
    {"double_dash_alone", {"--"}, Outcome::runs},
    {"double_dash_then_help_is_a_message", {"--", "--help"}, Outcome::runs},
    {"double_dash_then_short_help_is_a_message", {"--", "-h"}, Outcome::runs},
    {"short_version_after_an_option_is_a_message", {"-V"}, Outcome::runs},
    {"double_dash_then_a_bad_value", {"--rows=20", "--", "--rows=bad"}, Outcome::runs},
    {"message_then_an_unknown_option", {"hi", "--bogus"}, Outcome::runs},
    {"message_then_double_dash", {"hi", "--", "--rows=1"}, Outcome::runs},
    {"preset_then_options", {"@3", "--speed=0"}, Outcome::runs},
    {"message_with_controls", {"a\nb\r\x1B[2J\t"}, Outcome::runs},
};

// Starts the program once per row. A failed EXPECT lets the table go on, while a failed ASSERT
// leaves the test and skips the remaining rows.
TEST(BadCommandLine, RunsOrRefusesWithOneLineAndNeverCrashesOrHangs) {
  ScratchFolder scratch;
  // The temporary stream is destroyed at the end of the statement, which closes the file, so its
  // contents are written before the first run reads them.
  std::ofstream(scratch.path("garbage.hex")) << "not a font\n\x01\x02 at all\n";
  // Opening the stream creates the file and nothing is written to it. That makes a font file which
  // exists but has no glyphs, a different case from font_missing.
  std::ofstream(scratch.path("empty.hex")).flush();
  const std::string folder = scratch.path("");

  for (const BadCase& c : CASES) {
    // A fresh copy for each row, so that no row sees the arguments of the one before.
    std::vector<std::string> arguments = HEADLESS;
    // Taken by value, because the table is const and the placeholder is replaced in place.
    for (std::string argument : c.arguments) {
      // Replaces each placeholder in the argument, searching from the start again every time, so
      // the folder's own path must not contain the marker or the loop would not end. The 9 is the
      // length of "@scratch@" and changes with it. The last character of `folder` is dropped
      // because the rows write their own slash: "@scratch@/missing/x.png" gets one, and
      // "@scratch@" alone names the folder itself.
      for (std::size_t at; (at = argument.find("@scratch@")) != std::string::npos;) {
        argument.replace(at, 9, folder.substr(0, folder.size() - 1));
      }
      arguments.push_back(argument);
    }
    RunOptions options;
    options.input = "q";
    // Turns a hang into a failed row: the exit code -1 checked below stands for a run that did not
    // end in time.
    options.time_limit_seconds = 30;
    const ProgramRun run = run_velumo(arguments, options);

    SCOPED_TRACE(c.name);
    // Comes before the exit code checks, as a process ended by a signal has no exit code of its
    // own to judge.
    ASSERT_EQ(run.signal, 0) << "crashed";
    ASSERT_NE(run.exit_code, -1) << "did not end in time";
    switch (c.outcome) {
      case Outcome::runs:
        EXPECT_EQ(run.exit_code, 0) << printable(run.standard_error);
        EXPECT_EQ(run.standard_output, "");
        // This is what separates `runs` from `warns`: a single warning fails the row even though
        // the exit code is 0.
        EXPECT_EQ(run.standard_error, "");
        break;
      case Outcome::warns: {
        EXPECT_EQ(run.exit_code, 0) << printable(run.standard_error);
        EXPECT_EQ(run.standard_output, "");
        // getline takes a last line with or without its line feed, so the loop below would not
        // notice a missing one. Empty output fails here too, where the loop would have nothing to
        // check.
        EXPECT_TRUE(run.standard_error.ends_with("\n")) << printable(run.standard_error);
        std::istringstream lines(run.standard_error);
        for (std::string line; std::getline(lines, line);) {
          EXPECT_TRUE(line.starts_with("velumo: warning: ")) << printable(line);
        }
        // One match is enough. window_options_headless passes three window options, but only the
        // --fullscreen warning is looked for.
        EXPECT_NE(run.standard_error.find(c.mentions), std::string::npos)
            << printable(run.standard_error);
        break;
      }
      case Outcome::informs:
        EXPECT_EQ(run.exit_code, 0);
        // Only the start is compared, so the rest of the help, version or preset text can change
        // without touching the table.
        EXPECT_TRUE(run.standard_output.starts_with(c.mentions)) << run.standard_output;
        EXPECT_EQ(run.standard_error, "");
        break;
      case Outcome::refused: {
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.standard_output, "");
        const std::string& line = run.standard_error;
        const std::string shown = printable(line);
        EXPECT_TRUE(line.starts_with("velumo: ")) << shown;
        // Fatal, because the cut below takes the last character to be the line feed.
        ASSERT_TRUE(line.ends_with("\n")) << shown;
        const std::string text = line.substr(0, line.size() - 1);
        // The prefix is 8 bytes, so a bare "velumo: " with no reason after it fails.
        EXPECT_GT(text.size(), std::string("velumo: ").size()) << shown;
        // Counts bytes, with the prefix and without the line feed. The rows with 100000-byte
        // arguments depend on this: quoting such a value in full would break the limit.
        EXPECT_LE(text.size(), 300u) << shown;
        // Fails if a byte such as the \xFF of option_value_not_utf8 is passed on raw, or if a long
        // value is cut in the middle of a character.
        EXPECT_TRUE(is_valid_utf8(text)) << shown;
        // Holds the message to one line: the line feed in "--display=none\nx", quoted as it is,
        // would be found here.
        EXPECT_FALSE(has_control(text)) << "not one plain line: " << shown;
        EXPECT_NE(text.find(c.mentions), std::string::npos)
            << "no \"" << c.mentions << "\" in: " << shown;
        break;
      }
    }
  }
}

// The short forms count only as the very first argument, where the table's cases cannot stand.
TEST(BadCommandLine, ShortHelpAndVersionFirstAreTheLongOnes) {
  // Run without HEADLESS, whose options would come first and turn -h into message text.
  const ProgramRun help = run_velumo({"-h"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.standard_output, run_velumo({"--help"}).standard_output);
  // The comparison above would also hold if both outputs were empty, so the text itself is checked
  // as well.
  EXPECT_TRUE(help.standard_output.starts_with("Usage: velumo")) << help.standard_output;
  // The extra argument must change nothing: the output has to equal that of --version alone. In
  // the table the same -V stands after the HEADLESS options and is a message.
  const ProgramRun version = run_velumo({"-V", "ignored"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.standard_output, run_velumo({"--version"}).standard_output);
  EXPECT_TRUE(version.standard_output.starts_with("velumo ")) << version.standard_output;
}

}  // namespace
}  // namespace velumo::testing
