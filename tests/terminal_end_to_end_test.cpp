// The real program in a real terminal (tmux): the display drawn in symbols, every way of ending,
// and the terminal as the program found it afterwards, with the final text on it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/text/shift_jis.hpp"
#include "support/eventually.hpp"
#include "support/program_runner.hpp"
#include "support/terminal_text.hpp"

namespace velumo::testing {
namespace {

using namespace std::chrono_literals;

constexpr int PANE_COLUMNS = 100;
constexpr int PANE_ROWS = 30;

std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

bool file_exists(const std::string& path) {
  return std::ifstream(path).good();
}

// Each look at the pane runs tmux: looked at less often than a file would be.
constexpr std::chrono::milliseconds LOOK_EVERY = 50ms;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    lines.push_back(text.substr(from, at - from));
  }
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

std::string without_trailing_blanks(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The program started by a shell in a detached tmux session of its own, on a server of its own.
// The shell notes the terminal's modes before and after and the exit status, and then waits, so
// that the pane can still be looked at when the program has ended.
class TmuxRun {
 public:
  // `environment`: changes for the program, as env(1) takes them ("-u DISPLAY", "NAME=value").
  explicit TmuxRun(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {}, int columns = PANE_COLUMNS,
                   int rows = PANE_ROWS) {
    std::string program = "env";
    for (const std::string& change : environment) program += " " + change;
    program += " " + shell_quoted(VELUMO_BINARY);
    for (const std::string& argument : arguments) program += " " + shell_quoted(argument);
    std::ofstream(path("tmux.conf")) << "set -g remain-on-exit on\n";
    // exec keeps the shell's process number (and env's, which execs too), which is how the test
    // finds the program.
    std::ofstream(path("program.sh"))
        << "echo $$ > " << shell_quoted(path("pid")) << "\n"
        << "exec " << program << " 2> " << shell_quoted(path("stderr")) << "\n";
    std::ofstream(path("run.sh")) << "stty -a > " << shell_quoted(path("before")) << "\n"
                                  << "sh " << shell_quoted(path("program.sh")) << "\n"
                                  << "status=$?\n"
                                  << "stty -a > " << shell_quoted(path("after")) << "\n"
                                  << "echo $status > " << shell_quoted(path("status")) << "\n"
                                  << "while [ ! -e " << shell_quoted(path("done"))
                                  << " ]; do sleep 0.1; done\n";
    tmux("-f " + shell_quoted(path("tmux.conf")) + " new-session -d -s run -x " +
         std::to_string(columns) + " -y " + std::to_string(rows) + " " +
         shell_quoted("sh " + shell_quoted(path("run.sh"))));
  }
  ~TmuxRun() {
    std::ofstream(path("done")) << "";
    tmux("kill-server");
  }

  std::string path(const std::string& name) const { return folder_.path(name); }
  std::string tmux(const std::string& command) const {
    return output_of("env LC_ALL=C.UTF-8 TERM=xterm-256color tmux -u -S " +
                     shell_quoted(path("socket")) + " " + command + " 2>&1");
  }
  std::string pane() const { return tmux("capture-pane -p -t run"); }
  std::string pane_state(const std::string& format) const {
    std::string value = tmux("display-message -p -t run " + shell_quoted(format));
    if (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  void send_keys(const std::string& keys) const {
    tmux("send-keys -t run -l " + shell_quoted(keys));
  }
  void send_signal(int signal_number) const {
    kill(std::stoi(read_file(path("pid"))), signal_number);
  }

  bool wait_for_picture() const {
    return eventually([&] { return has_picture_symbols(pane()); }, 20s, LOOK_EVERY);
  }
  bool ended() const { return file_exists(path("status")); }
  bool wait_for_end() const {
    return eventually([&] { return ended(); }, 40s, LOOK_EVERY);
  }
  // Answers a prompt: keys typed before it has settled do not count, so one now and then, until
  // the run has ended.
  void answer_the_prompt() const {
    eventually(
        [&] {
          if (ended()) return true;
          send_keys("k");
          std::this_thread::sleep_for(400ms);
          return ended();
        },
        30s, LOOK_EVERY);
  }
  int status() const { return std::stoi(read_file(path("status"))); }

 private:
  ScratchFolder folder_;
};

bool tmux_missing() {
  return std::system("command -v tmux > /dev/null 2>&1") != 0;
}

enum class Ending { keys_x_then_q, sigterm, error_then_key, crash };

struct EndingCase {
  const char* name;
  std::vector<std::string> arguments;
  Ending ending;
  int status;
  std::vector<std::string> final_texts;  // in the pane afterwards
};

TEST(TerminalEndToEnd, EveryWayOfEndingGivesTheTerminalBackAsItWasWithTheTextOnIt) {
  if (tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  const std::string prompt = "何かキーを押してください";
  const EndingCase cases[] = {
      {"x restarts, q ends",
       {"--terminal-mode=symbols", "--clock=12:00:00.50", "--stats", "@3", "hello"},
       Ending::keys_x_then_q,
       0,
       {"HELLO"}},
      {"SIGTERM ends in order",
       {"--terminal-mode=symbols", "--clock=12:00:00.50", "@3", "hello"},
       Ending::sigterm,
       0,
       {}},
      {"a run-time error: the report and the prompt, a key ends it",
       {"--terminal-mode=symbols", "--rows=20", "--clock=12:00:00.47", "hi"},
       Ending::error_then_key,
       0,
       {"module=", prompt}},
      {"a crash gives the terminal back and still ends as a crash",
       {"--terminal-mode=symbols", "--clock=12:00:00.50", "@3", "hello"},
       Ending::crash,
       128 + SIGSEGV,
       {}},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dumps;
    std::vector<std::string> arguments{"--display=terminal"};
    const bool orderly = c.ending != Ending::crash;
    if (orderly) arguments.push_back("--dump-state=" + dumps.path("state"));
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    TmuxRun run(arguments);

    ASSERT_TRUE(run.wait_for_picture()) << "no picture in symbols:\n" << run.pane();
    EXPECT_EQ(run.pane_state("#{alternate_on}"), "1");
    switch (c.ending) {
      case Ending::keys_x_then_q:
        run.send_keys("x");
        run.send_keys("q");
        break;
      case Ending::sigterm:
        run.send_signal(SIGTERM);
        break;
      case Ending::crash:
        run.send_signal(SIGSEGV);
        break;
      case Ending::error_then_key:
        run.answer_the_prompt();
        break;
    }
    ASSERT_TRUE(run.wait_for_end()) << "still running:\n" << run.pane();

    EXPECT_EQ(run.status(), c.status) << read_file(run.path("stderr"));
    EXPECT_EQ(read_file(run.path("before")), read_file(run.path("after")))
        << "the terminal's modes changed";
    EXPECT_EQ(run.pane_state("#{alternate_on}"), "0") << "the alternate screen is left";
    EXPECT_EQ(run.pane_state("#{cursor_flag}"), "1") << "the cursor shows";
    const std::string pane = run.pane();
    EXPECT_FALSE(has_picture_symbols(pane)) << "the picture is left behind:\n" << pane;
    for (const std::string& text : c.final_texts) {
      EXPECT_NE(pane.find(text), std::string::npos) << "no " << text << " in:\n" << pane;
    }
    if (c.ending == Ending::keys_x_then_q) {
      const std::string stats = read_file(run.path("stderr"));
      const auto at = stats.find("velumo: cycles ");
      ASSERT_NE(at, std::string::npos) << stats;
      EXPECT_GE(std::atoi(stats.c_str() + at + 15), 2) << "x started a fresh cycle: " << stats;
      // The terminal takes fewer frames than the platform presents, and some it does take; the
      // platform presents no more often than the terminal's 30 frames a second of real time.
      const auto number_after = [&](const std::string& label) {
        const auto found = stats.find(label);
        return found == std::string::npos ? -1.0 : std::atof(stats.c_str() + found + label.size());
      };
      EXPECT_GT(number_after("frames shown "), 0) << stats;
      EXPECT_LE(number_after("frames shown "), number_after("frames presented ")) << stats;
      EXPECT_LE(number_after("frames presented "), 31 * number_after("real ") + 2) << stats;
    }
    if (!orderly) continue;

    // The pane's rows are the text layer's rows as the dump has them (taken before the bottom
    // row is blanked), from the top of the pane, with the cursor at the text cursor.
    const StateDump state = parse_state_dump(read_file(dumps.path("state")));
    const std::vector<std::string> lines = lines_of(pane);
    ShiftJisToUtf8 to_utf8;
    for (int row = 1; row < state.text_rows; ++row) {
      std::string bytes;
      bool plain = true;
      for (const std::string& cell : state.cells[row - 1]) {
        const int code = std::stoi(cell.substr(1, 2), nullptr, 16);
        if (cell[0] == 's' && (code < 0x20 || code > 0x7E || code == 0x5C)) plain = false;
        bytes += static_cast<char>(code);
      }
      if (!plain) continue;  // single-byte codes the screen draws as other characters
      const std::string shown = row - 1 < static_cast<int>(lines.size()) ? lines[row - 1] : "";
      EXPECT_EQ(without_trailing_blanks(shown), without_trailing_blanks(to_utf8.convert(bytes)))
          << "row " << row;
    }
    if (static_cast<int>(lines.size()) >= state.text_rows) {
      EXPECT_EQ(without_trailing_blanks(lines[state.text_rows - 1]), "")
          << "the function-key row is blank";
    }
    EXPECT_EQ(run.pane_state("#{cursor_y}"), std::to_string(state.cursor_row - 1));
    EXPECT_EQ(run.pane_state("#{cursor_x}"), std::to_string(std::min(state.cursor_column, 80) - 1));
  }
}

bool has_sextants(const std::string& text) {
  return text.find("\xF0\x9F\xAC") != std::string::npos;
}

// In symbols and blocks the text layer is the terminal's own text: the message can be read in
// the pane while the program runs, and a run-time error's report with its prompt while it waits
// for a key. In tmux, auto takes blocks: tmux has no pictures, and what draws its characters is
// not known.
TEST(TerminalEndToEnd, TheTextReadsAsTextWhileTheProgramRunsAndWaits) {
  if (tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  const std::string prompt = "何かキーを押してください";
  // Nothing of the terminal the tests run in names a terminal that draws sextants.
  const std::vector<std::string> plain{"-u KITTY_WINDOW_ID", "-u VTE_VERSION",
                                       "-u WEZTERM_EXECUTABLE", "-u TERM_PROGRAM"};
  for (const std::string mode : {"auto", "blocks", "symbols"}) {
    SCOPED_TRACE(mode);
    {
      TmuxRun run(
          {"--display=terminal", "--terminal-mode=" + mode, "--clock=12:00:00.50", "@3", "hello"},
          plain);
      ASSERT_TRUE(eventually(
          [&] {
            return run.pane().find("HELLO") != std::string::npos && has_picture_symbols(run.pane());
          },
          20s, LOOK_EVERY))
          << "no message among the picture:\n"
          << run.pane();
      EXPECT_EQ(run.pane_state("#{alternate_on}"), "1") << "still running";
      EXPECT_EQ(has_sextants(run.pane()), mode == "symbols") << run.pane();
      run.send_keys("q");
      ASSERT_TRUE(run.wait_for_end()) << "still running:\n" << run.pane();
    }
    {
      TmuxRun run({"--display=terminal", "--terminal-mode=" + mode, "--rows=20",
                   "--clock=12:00:00.47", "hello"},
                  plain);
      ASSERT_TRUE(eventually(
          [&] {
            const std::string pane = run.pane();
            return pane.find(prompt) != std::string::npos &&
                   pane.find("module=") != std::string::npos;
          },
          20s, LOOK_EVERY))
          << "no error report with its prompt:\n"
          << run.pane();
      EXPECT_EQ(run.pane_state("#{alternate_on}"), "1") << "waiting for the key";
      EXPECT_TRUE(has_picture_symbols(run.pane())) << "the picture is still there";
      EXPECT_FALSE(run.ended());
      run.answer_the_prompt();
      ASSERT_TRUE(run.wait_for_end()) << "still running:\n" << run.pane();
      EXPECT_EQ(run.status(), 0);
    }
  }
}

// 80 x 24 is the size most terminals open at, one row fewer than the text has: every text
// column still has a terminal column of its own (at 100 columns, the 80 of them centred), and
// the function-key row, blank, gives way. Every letter of a run-time error's report and prompt
// then stands on its row as the screen has it, none lost from the middle of a line.
TEST(TerminalEndToEnd, EveryLetterOfTheTextShowsOnTwentyFourRows) {
  if (tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  const std::string prompt = "何かキーを押してください";
  for (const int columns : {80, 100}) {
    for (const std::string mode : {"blocks", "symbols"}) {
      SCOPED_TRACE(::testing::Message() << columns << " x 24, " << mode);
      ScratchFolder dumps;
      TmuxRun run({"--display=terminal", "--terminal-mode=" + mode, "--colours=8",
                   "--clock=10:00:02.75", "--dump-state=" + dumps.path("state"), "@3", "hello"},
                  {}, columns, 24);
      std::string pane;
      ASSERT_TRUE(eventually(
          [&] {
            pane = run.pane();
            return pane.find(prompt) != std::string::npos;
          },
          20s, LOOK_EVERY))
          << "no prompt:\n"
          << pane;
      run.answer_the_prompt();
      ASSERT_TRUE(run.wait_for_end()) << "still running:\n" << run.pane();

      const StateDump state = parse_state_dump(read_file(dumps.path("state")));
      ASSERT_EQ(state.text_rows, 25);
      const std::vector<std::string> lines = lines_of(pane);
      ASSERT_EQ(lines.size(), 24u) << pane;
      ShiftJisToUtf8 to_utf8;
      int rows_with_text = 0;
      for (int row = 1; row <= 24; ++row) {
        std::string bytes;
        for (const std::string& cell : state.cells[row - 1]) {
          bytes += static_cast<char>(std::stoi(cell.substr(1, 2), nullptr, 16));
        }
        const std::string text = without_trailing_blanks(to_utf8.convert(bytes));
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        ++rows_with_text;
        // Between the words the picture shows through the blank cells.
        const std::string& shown = lines[static_cast<std::size_t>(row - 1)];
        const std::size_t indent = static_cast<std::size_t>((columns - 80) / 2);
        std::size_t from = 0;
        for (std::size_t at; from < text.size(); from = at) {
          const std::size_t begin = text.find_first_not_of(' ', from);
          if (begin == std::string::npos) break;
          at = std::min(text.find(' ', begin), text.size());
          const std::string word = text.substr(begin, at - begin);
          EXPECT_NE(shown.find(word), std::string::npos)
              << "row " << row << ": " << word << " not in\n"
              << shown;
        }
        EXPECT_EQ(shown.substr(0, indent), std::string(indent, ' ')) << "row " << row;
      }
      EXPECT_GE(rows_with_text, 3) << "the report's two lines and the prompt";
    }
  }
}

// A DISPLAY left behind by a session that is gone (tmux over SSH): auto shows the terminal at once
// and says nothing about the display it could not open.
TEST(TerminalEndToEnd, AutoWithADisplayThatIsGoneShowsTheTerminal) {
  if (tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  TmuxRun run({"--terminal-mode=symbols", "--clock=12:00:00.50", "@3", "hello"},
              {"-u WAYLAND_DISPLAY", "DISPLAY=:59999"});
  ASSERT_TRUE(run.wait_for_picture()) << "no picture in the terminal:\n" << run.pane();
  run.send_keys("q");
  ASSERT_TRUE(run.wait_for_end()) << "still running:\n" << run.pane();
  EXPECT_EQ(run.status(), 0);
  EXPECT_EQ(read_file(run.path("stderr")), "");
}

// Each signal that ends a process by default, beyond SIGTERM above: the terminal is given back as
// the program found it (`stty -a` before and after), its own screen showing, the cursor on.
TEST(TerminalEndToEnd, EverySignalThatEndsAProcessGivesTheTerminalBack) {
  if (tmux_missing()) GTEST_SKIP() << "tmux is not installed";
  for (const int signal_number : {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ,
                                  SIGVTALRM, SIGPROF, SIGSTKFLT, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal_number));
    ScratchFolder dumps;
    TmuxRun run({"--display=terminal", "--terminal-mode=symbols", "--clock=12:00:00.50",
                 "--dump-state=" + dumps.path("state"), "@3", "hello"});
    ASSERT_TRUE(run.wait_for_picture()) << "no picture in symbols:\n" << run.pane();
    run.send_signal(signal_number);
    ASSERT_TRUE(run.wait_for_end()) << "still running:\n" << run.pane();
    EXPECT_EQ(run.status(), 0) << read_file(run.path("stderr"));
    EXPECT_EQ(read_file(run.path("before")), read_file(run.path("after")))
        << "the terminal's modes changed";
    EXPECT_EQ(run.pane_state("#{alternate_on}"), "0") << "the alternate screen is left";
    EXPECT_EQ(run.pane_state("#{cursor_flag}"), "1") << "the cursor shows";
    EXPECT_FALSE(has_picture_symbols(run.pane())) << "the picture is left behind";
    EXPECT_NO_THROW(parse_state_dump(read_file(dumps.path("state"))));
  }
}

// A terminal that cannot place the cursor would show the picture as a scroll of escape codes:
// asked for, it is refused in one line; left to choose, the program passes it over as it passes
// over a standard output that is no terminal. On a pseudo-terminal of `script`'s own, so that
// standard output is a terminal whatever TERM says.
TEST(TerminalEndToEnd, ATerminalThatCannotPlaceTheCursorIsRefusedOrPassedOver) {
  struct Case {
    const char* name;
    std::optional<std::string> term;
    std::string arguments;
    bool with_duration;
    int exit_code;
    const char* said;  // in the one line on the terminal, for a refused run
  };
  const Case cases[] = {
      {"dumb_asked_for", "dumb", "--display=terminal", true, 2,
       "TERM=dumb cannot place the cursor"},
      {"unset_asked_for", std::nullopt, "--display=terminal", true, 2, "TERM is not set"},
      {"a_printing_terminal_asked_for", "glasstty", "--display=terminal", true, 2,
       "TERM=glasstty cannot place the cursor"},
      {"dumb_left_to_choose_with_an_end", "dumb", "", true, 0, ""},
      {"dumb_left_to_choose_without_an_end", "dumb", "", false, 2, "TERM=dumb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    const std::string command = shell_quoted(VELUMO_BINARY) + " " + c.arguments +
                                (c.with_duration ? " --duration=0.2" : "") +
                                " --dump-state=" + shell_quoted(scratch.path("state.txt")) +
                                " hi; echo exit=$?";
    RunOptions options;
    options.environment = {
        {"TERM", c.term}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    options.time_limit_seconds = 30;
    const ProgramRun run = run_command({"script", "-qec", command, "/dev/null"}, options);
    ASSERT_EQ(run.exit_code, 0) << run.standard_output;
    const std::string& shown = run.standard_output;
    EXPECT_NE(shown.find("exit=" + std::to_string(c.exit_code)), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1B'), std::string::npos) << "drew on the terminal: " << shown;
    if (c.exit_code == 0) {
      EXPECT_NO_THROW(parse_state_dump(read_file(scratch.path("state.txt"))));
      EXPECT_EQ(shown, "exit=0\r\n");
    } else {
      EXPECT_TRUE(shown.starts_with("velumo: ")) << shown;
      EXPECT_NE(shown.find(c.said), std::string::npos) << shown;
      EXPECT_FALSE(std::filesystem::exists(scratch.path("state.txt")));
    }
  }
}

}  // namespace
}  // namespace velumo::testing
