// Standard handles that are closed or lead nowhere, on the real binary. A run-time error is
// raised at once (row 21 on a 20-row screen), so its report is written while the handle is in
// that state: the run must still end in order, with exit 0 and no crash, and a state dump asked
// for must be whole and show the moment of the error.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "support/program_runner.hpp"
#include "support/virtual_display.hpp"

namespace velumo::testing {
namespace {

// The error comes at once; the duration is there only so that a run with no keys is not refused
// as one that nothing would end.
const std::vector<std::string> ERROR_AT_ONCE{"--display=none", "--rows=20", "--clock=12:00:00.47",
                                             "--duration=3600", "hi"};
constexpr long RANDOM_STATE_AT_THE_ERROR = 12064770;

constexpr Handle PIPE = Handle::pipe;
constexpr Handle NULL_DEVICE = Handle::null_device;
constexpr Handle CLOSED = Handle::closed;
constexpr Handle BROKEN = Handle::broken_pipe;

struct FaultCase {
  const char* name;
  Handle input, output, error;
  std::vector<std::string> extra = {};  // before the message
  int exit_code = 0;
  // The report cannot stay on a screen that goes away: it must reach standard error instead.
  bool report_on_error = false;
};

const FaultCase CASES[] = {
    // The report goes to a redirected standard output, which fails.
    {"output_a_broken_pipe", PIPE, BROKEN, PIPE},
    {"output_and_error_broken_pipes_with_stats", PIPE, BROKEN, BROKEN, {"--stats"}},
    // A closed standard output is no redirection: the report goes on the screen, and from there
    // to standard error.
    {"output_closed", PIPE, CLOSED, PIPE, {}, 0, true},
    {"output_and_error_closed", PIPE, CLOSED, CLOSED},
    {"console_report_to_a_broken_error_pipe", NULL_DEVICE, NULL_DEVICE, BROKEN},
    {"console_report_with_error_closed", NULL_DEVICE, NULL_DEVICE, CLOSED},
    {"every_handle_closed", CLOSED, CLOSED, CLOSED},
    // A usage error has only standard error to tell it on.
    {"usage_error_with_error_closed", PIPE, PIPE, CLOSED, {"--bogus"}, 2},
    {"usage_error_to_a_broken_error_pipe", PIPE, PIPE, BROKEN, {"--rows=24"}, 2},
};

TEST(SignalsAndFaults, ClosedAndBrokenHandlesEndTheRunInOrder) {
  for (const bool with_dump : {false, true}) {
    for (const FaultCase& c : CASES) {
      SCOPED_TRACE(std::string(c.name) + (with_dump ? " with a dump" : ""));
      ScratchFolder folder;
      const std::string dump_path = folder.path("state.txt");
      std::vector<std::string> arguments(ERROR_AT_ONCE.begin(), ERROR_AT_ONCE.end() - 1);
      if (with_dump) arguments.push_back("--dump-state=" + dump_path);
      arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
      arguments.push_back(ERROR_AT_ONCE.back());
      RunOptions options;
      options.input_handle = c.input;
      options.output_handle = c.output;
      options.error_handle = c.error;
      options.time_limit_seconds = 30;
      const ProgramRun run = run_velumo(arguments, options);

      ASSERT_EQ(run.signal, 0) << "crashed or did not end in time";
      EXPECT_EQ(run.exit_code, c.exit_code) << run.standard_error;
      if (c.report_on_error) {
        EXPECT_NE(run.standard_error.find("(ERR=5)"), std::string::npos) << run.standard_error;
      }
      if (with_dump && c.exit_code == 0) {
        StateDump dump;
        ASSERT_NO_THROW(dump = parse_state_dump(read_file(dump_path)));
        EXPECT_EQ(dump.text_rows, 20);
        EXPECT_EQ(dump.random_state, RANDOM_STATE_AT_THE_ERROR);
      }
    }
  }
}

// Every signal whose default action ends a process, other than a crash's.
const int END_SIGNALS[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,   SIGALRM,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPWR};

TEST(SignalsAndFaults, EverySignalThatEndsAProcessEndsTheRunInOrderWithItsOutputsWhole) {
  std::vector<int> signals(std::begin(END_SIGNALS), std::end(END_SIGNALS));
  signals.insert(signals.end(), {SIGRTMIN, SIGRTMAX});
  for (const int signal_number : signals) {
    SCOPED_TRACE(strsignal(signal_number));
    ScratchFolder folder;
    RunOptions options;
    options.input_handle = Handle::null_device;
    options.signals = {{400, signal_number}};
    options.time_limit_seconds = 30;
    const ProgramRun run = run_velumo(
        {"--display=none", "--speed=1", "--duration=60", "--dump-state=" + folder.path("state.txt"),
         "--screenshot=" + folder.path("screen.png"), "--record=" + folder.path("run.gif"), "hi"},
        options);
    ASSERT_EQ(run.signal, 0) << "ended by the signal itself";
    EXPECT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_NO_THROW(parse_state_dump(read_file(folder.path("state.txt"))));
    EXPECT_EQ(read_png(folder.path("screen.png")).width, 640);
    const std::string gif = read_file(folder.path("run.gif"));
    ASSERT_FALSE(gif.empty());
    EXPECT_EQ(gif.back(), ';') << "the recording has no trailer";
  }
}

// A signal the starter ignored (nohup's SIGHUP) is meant to be ignored: the run goes on.
TEST(SignalsAndFaults, ASignalIgnoredFromTheStartStaysIgnored) {
  RunOptions options;
  options.input_handle = Handle::null_device;
  options.signals = {{300, SIGHUP}};
  options.time_limit_seconds = 30;
  const ProgramRun run =
      run_command({"sh", "-c", "trap '' HUP; exec \"$0\" \"$@\"", VELUMO_BINARY, "--display=none",
                   "--speed=1", "--duration=1.5", "--stats", "hi"},
                  options);
  EXPECT_EQ(run.exit_code, 0) << run.standard_error;
  const std::size_t at = run.standard_error.find("timeline ");
  ASSERT_NE(at, std::string::npos) << run.standard_error;
  EXPECT_GE(std::atof(run.standard_error.c_str() + at + 9), 1.5)
      << "ended before its duration: " << run.standard_error;
}

// Standard output carries only a run-time error's report: a reader gone loses the report, which
// standard error says in one line, and the run ends as it would have.
TEST(SignalsAndFaults, AReportLostOnABrokenStandardOutputIsSaidOnStandardError) {
  RunOptions options;
  options.output_handle = Handle::broken_pipe;
  const ProgramRun run = run_velumo(ERROR_AT_ONCE, options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_error,
            "velumo: warning: the report could not be written to standard output: Broken pipe\n");
}

}  // namespace
}  // namespace velumo::testing
