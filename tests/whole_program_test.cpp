// The whole program, headless, with fixed clock readings and keys from standard input. The
// expected states were worked out by hand from the program's rules: the generator's states after
// each reseed, the draws that follow, and what each pass writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "support/program_runner.hpp"

namespace velumo::testing {
namespace {

const std::vector<int> DEFAULT_PALETTE{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const std::string BLANK_CELL = "s20:7";

struct Headless {
  ScratchFolder folder;
  std::string dump_path = folder.path("state.txt");

  ProgramRun run(std::vector<std::string> arguments, const RunOptions& options = {}) {
    arguments.insert(arguments.begin(), {"--display=none", "--dump-state=" + dump_path});
    return run_velumo(arguments, options);
  }
  StateDump dump() const { return parse_state_dump(read_file(dump_path)); }
};

int blank_rows_except(const StateDump& dump, std::initializer_list<int> rows) {
  int others = 0;
  for (int row = 1; row <= dump.text_rows; ++row) {
    if (std::find(rows.begin(), rows.end(), row) != rows.end()) continue;
    for (const std::string& cell : dump.cells[row - 1]) others += cell != BLANK_CELL;
  }
  return others;
}

// 12:00:00.50 reseeds to 0x58F500: the message goes to row 19, column 1; 96 figures are drawn.
// Its first message pass sets entry 13 to 5 and entry 10 to 3 and writes in colour 5.
// 07:30:12.34 then gives row 15, column 9 and 199 figures, the last of them at (570, 65) in 2.
TEST(WholeProgram, AKeyRestartsWithTheNextClockReadingAndQEnds) {
  Headless h;
  RunOptions options;
  options.input = " q";
  const ProgramRun run = h.run({"--clock=12:00:00.50,07:30:12.34", "@3", "hello"}, options);
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_EQ(run.standard_output, "");
  const StateDump dump = h.dump();
  EXPECT_EQ(dump.random_state, 4881643);
  EXPECT_EQ(dump.palette, DEFAULT_PALETTE);  // "q" resets the palette ...
  EXPECT_EQ(dump.text_colour, 7);            // ... and the text colour before the end
  EXPECT_EQ(dump.cursor_row, 16);
  EXPECT_EQ(dump.cursor_column, 1);
  // "   HELLO" at column 9 in colour 5; the star left column 9 blank and stands at 10.
  EXPECT_EQ(dump.cells_from(15, 9, 8), single_cells(" * HELLO", 5));
  EXPECT_EQ(blank_rows_except(dump, {15}), 0);
  EXPECT_EQ(dump.cells_from(15, 8, 1), BLANK_CELL);
  EXPECT_EQ(dump.cells_from(15, 17, 1), BLANK_CELL);
  const std::map<int, int> counts = dump.pixel_counts();
  const std::map<int, int> expected{
      {0, 256000 - 2458}, {1, 195}, {2, 208},  {3, 142},  {4, 153},  {5, 91},   {6, 182}, {7, 221},
      {8, 234},           {9, 188}, {10, 208}, {11, 143}, {12, 181}, {13, 169}, {14, 143}};
  EXPECT_EQ(counts, expected);
  // The last figure drawn, whole: X at (0,3), (1,0..4), (2,1..3), (3,0), (3,1), (3,3), (3,4).
  const char* figure[] = {".X.X", ".XXX", ".XX.", "XXXX", ".X.X"};
  for (int dy = 0; dy < 5; ++dy) {
    for (int dx = 0; dx < 4; ++dx) {
      if (figure[dy][dx] == 'X') {
        EXPECT_EQ(dump.pixel(570 + dx, 65 + dy), 2) << dx << "," << dy;
      }
    }
  }
}

TEST(WholeProgram, EndOfInputEndsWithoutResettingThePalette) {
  Headless h;
  const ProgramRun run = h.run({"--clock=12:00:00.50", "@3", "hello"});
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const StateDump dump = h.dump();
  std::vector<int> palette = DEFAULT_PALETTE;
  palette[13] = 5;
  palette[10] = 3;
  EXPECT_EQ(dump.palette, palette);
  EXPECT_EQ(dump.text_colour, 5);
  EXPECT_EQ(dump.random_state, 2295714);
  // The star started on the message's first column, turned there and moved to column 2.
  EXPECT_EQ(dump.cells_from(19, 1, 8), single_cells(" * HELLO", 5));
  EXPECT_EQ(dump.cursor_row, 20);
  EXPECT_EQ(dump.cursor_column, 1);
}

TEST(WholeProgram, WithoutATokenTheWholeTailIsTheMessageInUpperCase) {
  Headless h;
  const ProgramRun run = h.run({"--clock=12:00:00.50", "hello", "@3"});
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const StateDump dump = h.dump();
  EXPECT_EQ(dump.cells_from(19, 1, 9), single_cells("HELLO @3", 5) + " " + BLANK_CELL);
  EXPECT_EQ(blank_rows_except(dump, {19}), 0);  // no star
}

// 12:00:00.47 puts the message on row 21: on a 20-row screen the first message pass fails when it
// places the cursor, after its two palette changes (2 to 9, 10 to 11).
TEST(WholeProgram, RowBeyondATwentyRowScreenIsErrorFiveReportedOnRedirectedOutput) {
  Headless h;
  const ProgramRun run = h.run({"--rows=20", "--clock=12:00:00.47", "hi"});
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_output,
            "\n引数が許される範囲ではありません(ERR=5)\nmodule=VELUMO   at address 1021:0010\n");
  EXPECT_EQ(run.standard_error, "");
  const StateDump dump = h.dump();
  EXPECT_EQ(dump.text_rows, 20);
  EXPECT_EQ(dump.random_state, 12064770);
  std::vector<int> palette = DEFAULT_PALETTE;
  palette[2] = 9;
  palette[10] = 11;
  EXPECT_EQ(dump.palette, palette);
  EXPECT_EQ(blank_rows_except(dump, {}), 0);  // a redirected report leaves the screen alone
  EXPECT_EQ(dump.cursor_row, 1);
  EXPECT_EQ(dump.cursor_column, 1);
}

// On the console the report goes on the screen at the text cursor, then the prompt; with no key
// source the wait ends at once.
TEST(WholeProgram, ReportOnTheConsoleIsWrittenOnTheScreenWithThePrompt) {
  Headless h;
  RunOptions options;
  options.input_handle = Handle::null_device;
  options.output_handle = Handle::null_device;
  const ProgramRun run =
      h.run({"--rows=20", "--clock=12:00:00.47", "--duration=3600", "hi"}, options);
  ASSERT_EQ(run.exit_code, 0);
  const StateDump dump = h.dump();
  // 引 数 が 許 さ れ る 範 囲 で は あ り ま せ ん, then (ERR=5), from column 1 of row 2.
  EXPECT_EQ(dump.cells_from(2, 1, 4), "l88:7 rf8:7 l90:7 r94:7");
  EXPECT_EQ(dump.cells_from(2, 33, 7), single_cells("(ERR=5)", 7));
  EXPECT_EQ(dump.cells_from(3, 1, 36), single_cells("module=VELUMO   at address 1021:0010", 7));
  EXPECT_EQ(dump.cells_from(5, 1, 2), "l89:7 rbd:7");  // 何
  EXPECT_EQ(dump.cells_from(5, 25, 1), BLANK_CELL);    // 12 characters, 24 cells
  EXPECT_EQ(blank_rows_except(dump, {2, 3, 5}), 0);
  EXPECT_EQ(dump.cursor_row, 6);
  EXPECT_EQ(dump.cursor_column, 1);
  // The screen is gone when the program ends, so the report is repeated on standard error.
  EXPECT_EQ(run.standard_error,
            "\n引数が許される範囲ではありません(ERR=5)\nmodule=VELUMO   at address 1021:0010\n");
}

// @3 in the eight-colour model: the first palette change (entry 11) is already out of range.
TEST(WholeProgram, EightColourModelWithFifteenColoursIsErrorFive) {
  Headless h;
  const ProgramRun run = h.run({"--colours=8", "--clock=12:00:00.47", "@3", "hi"});
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_output,
            "\n引数が許される範囲ではありません(ERR=5)\nmodule=VELUMO   at address 1023:0010\n");
  const StateDump dump = h.dump();
  EXPECT_EQ(dump.colour_model, 8);
  EXPECT_EQ(dump.palette, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(dump.random_state, 9881142);
  for (const auto& [index, count] : dump.pixel_counts()) EXPECT_LT(index, 8) << count;
}

TEST(WholeProgram, PresetsWithSevenColoursRunInTheEightColourModel) {
  Headless h;
  RunOptions options;
  options.input = "xyzQ";
  const ProgramRun run = h.run({"--colours=8", "--clock=12:00:00.47", "@5", "hi"}, options);
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_output, "");
  EXPECT_EQ(h.dump().palette, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// 12:00:01.66 puts a message on row 23, column 59, in colour 4. 125 characters wrap onto row 24,
// scroll once when the 103rd finds the cursor past the edge of row 24, and once more at the end.
TEST(WholeProgram, LongMessageOnRow23ScrollsTheTextLayer) {
  Headless h;
  std::string message;
  for (int i = 0; i < 125; ++i) message += static_cast<char>('A' + i % 26);
  const ProgramRun run = h.run({"--clock=12:00:01.66", message});
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const StateDump dump = h.dump();
  EXPECT_EQ(dump.cells_from(21, 59, 22), single_cells(message.substr(0, 22), 4));
  EXPECT_EQ(dump.cells_from(22, 1, 80), single_cells(message.substr(22, 80), 4));
  EXPECT_EQ(dump.cells_from(23, 1, 23), single_cells(message.substr(102, 23), 4));
  EXPECT_EQ(blank_rows_except(dump, {21, 22, 23}), 0);
  EXPECT_EQ(dump.cursor_row, 24);
  EXPECT_EQ(dump.cursor_column, 1);
}

TEST(WholeProgram, KanjiKatakanaTabsAndControlCodesInTheMessage) {
  Headless h;
  // 日本 is 93 FA 96 7B, ｱ is B1; the tab goes to column 9; ESC (27) is a character.
  const ProgramRun run = h.run({"--clock=12:00:00.50", "日本ｱ\tx\x1b"});
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const StateDump dump = h.dump();
  EXPECT_EQ(dump.cells_from(19, 1, 11),
            "l93:5 rfa:5 l96:5 r7b:5 sb1:5 s20:5 s20:5 s20:5 s58:5 "
            "s1b:5 s20:7");
}

TEST(WholeProgram, SameClockAndDurationGiveTheSameState) {
  Headless first, second;
  RunOptions options;
  options.input_handle = Handle::null_device;
  const std::vector<std::string> arguments{"--clock=08:15:00.00", "--duration=600", "@2", "hi"};
  ASSERT_EQ(first.run(arguments, options).exit_code, 0);
  ASSERT_EQ(second.run(arguments, options).exit_code, 0);
  EXPECT_EQ(read_file(first.dump_path), read_file(second.dump_path));
  EXPECT_NE(first.dump().palette, DEFAULT_PALETTE);  // ended by time, not by a key
}

// Nothing is shown headless: the platform presents no frames and the frontend sends none.
TEST(WholeProgram, HeadlessStatisticsShowNoFrames) {
  Headless h;
  RunOptions options;
  options.input_handle = Handle::null_device;
  const ProgramRun run = h.run({"--stats", "--duration=2", "@3", "hello"}, options);
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  EXPECT_NE(run.standard_error.find("frames presented 0, frames shown 0\n"), std::string::npos)
      << run.standard_error;
}

// Without a display a run ends by its duration or its keys. Standard input that gives none (the
// null device, or closed) with no duration would run unseen for ever: refused at once, in one
// line, before any output is made. A pipe's end, or a duration, ends it.
TEST(WholeProgram, AHeadlessRunNothingCouldEndIsRefusedBeforeItsOutputsAreMade) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    Handle input;
    int exit_code;
  };
  const Case cases[] = {
      {"null_device", {"@3", "hello"}, Handle::null_device, 2},
      {"null_device_and_a_message_like_an_option", {"-h"}, Handle::null_device, 2},
      {"closed", {"hello"}, Handle::closed, 2},
      {"null_device_with_a_duration", {"--duration=1", "hello"}, Handle::null_device, 0},
      {"a_pipe_that_ends", {"hello"}, Handle::pipe, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<std::string> arguments{"--display=none", "--record=" + folder.path("run.gif"),
                                       "--dump-state=" + folder.path("state.txt")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RunOptions options;
    options.input_handle = c.input;
    options.time_limit_seconds = 30;
    const ProgramRun run = run_velumo(arguments, options);
    ASSERT_EQ(run.exit_code, c.exit_code) << run.standard_error;
    if (c.exit_code == 0) {
      EXPECT_EQ(run.standard_error, "");
      EXPECT_NO_THROW(parse_state_dump(read_file(folder.path("state.txt"))));
      continue;
    }
    EXPECT_TRUE(run.standard_error.starts_with("velumo: --display=none")) << run.standard_error;
    EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1)
        << run.standard_error;
    EXPECT_NE(run.standard_error.find("--duration"), std::string::npos) << run.standard_error;
    EXPECT_FALSE(std::filesystem::exists(folder.path("run.gif")));
    EXPECT_FALSE(std::filesystem::exists(folder.path("state.txt")));
  }
}

// SDL2 and the libraries it brings are loaded only when a window may be shown: a headless run
// starts without them, so that its start is short and its signal handlers are in place sooner.
// The dynamic loader names each library it starts (LD_DEBUG=libs).
TEST(WholeProgram, OnlyARunWithAWindowLoadsTheWindowsLibraries) {
  const auto loads_sdl = [](const std::vector<std::string>& arguments,
                            const EnvironmentChanges& environment) {
    RunOptions options;
    options.input_handle = Handle::null_device;
    options.environment = environment;
    options.environment.emplace_back("LD_DEBUG", "libs");
    const ProgramRun run = run_velumo(arguments, options);
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    return run.standard_error.find("calling init: ") != std::string::npos &&
           run.standard_error.find("libSDL2") != std::string::npos;
  };
  EXPECT_FALSE(loads_sdl({"--display=none", "--duration=0.1", "hi"}, {}));
  // A window in memory, drawn by the processor: no display needed.
  EXPECT_TRUE(
      loads_sdl({"--display=window", "--duration=0.1", "hi"}, {{"DISPLAY", std::nullopt},
                                                               {"WAYLAND_DISPLAY", std::nullopt},
                                                               {"SDL_VIDEODRIVER", "offscreen"},
                                                               {"SDL_RENDER_DRIVER", "software"}}));
}

TEST(WholeProgram, TermAndHangUpEndInOrderAndInterruptDoesNot) {
  for (const int stop : {SIGTERM, SIGHUP}) {
    Headless h;
    RunOptions options;
    options.input_handle = Handle::null_device;
    options.signals = {{300, SIGINT}, {600, stop}};
    const ProgramRun run = h.run({"--speed=1", "--duration=60", "hi"}, options);
    EXPECT_EQ(run.exit_code, 0) << "signal " << stop << ": " << run.signal;
    EXPECT_NO_THROW(h.dump()) << stop;
  }
}

TEST(WholeProgram, TermWhileWaitingForInputEndsInOrder) {
  Headless h;
  RunOptions options;
  options.input = " ";  // one restart, then the poll waits on a pipe that stays open
  options.hold_input_open = true;
  options.signals = {{500, SIGTERM}};
  const ProgramRun run = h.run({"--clock=12:00:00.50", "hi"}, options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NO_THROW(h.dump());
}

}  // namespace
}  // namespace velumo::testing
