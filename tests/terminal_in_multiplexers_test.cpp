// The real program inside tmux at 80 x 24 (the size most terminals open at), and inside GNU
// screen run in such a tmux pane with its defaults (no alternate screen): nothing the program
// sends reaches a title (tmux takes an APC string for the pane's title, screen for its window's
// status, which it hands on to the terminal outside as that terminal's title), and the end leaves
// the final text alone on the screen, with no picture under it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program_runner.hpp"
#include "support/terminal_text.hpp"

namespace velumo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The 8-colour hardware asked for colour 10: the error report, and the prompt until a key.
const std::vector<std::string> ERROR_REPORT_RUN{"--colours=8", "--clock=10:00:02.75", "@3",
                                                "hello"};
const std::vector<std::string> REPORT_LINES{"引数が許される範囲ではありません(ERR=5)",
                                            "module=VELUMO   at address 1023:0010"};

// A tmux server of the test's own with one detached 80 x 24 session; its pane runs the program,
// directly or under screen. The shell that runs it says when it is ready, starts the program
// when told, notes its status and then waits, so that the screen can be looked at after the end.
class MultiplexedRun {
 public:
  MultiplexedRun(bool through_screen, const std::vector<std::string>& arguments)
      : through_screen_(through_screen) {
    std::string program = shell_quoted(VELUMO_BINARY) + " --display=terminal";
    for (const std::string& argument : arguments) program += " " + shell_quoted(argument);
    std::ofstream(path("run.sh")) << "touch " << shell_quoted(path("ready")) << "\n"
                                  << "while [ ! -e " << shell_quoted(path("go"))
                                  << " ]; do sleep 0.05; done\n"
                                  << program << " 2> " << shell_quoted(path("stderr")) << "\n"
                                  << "echo $? > " << shell_quoted(path("status")) << "\n"
                                  << "while [ ! -e " << shell_quoted(path("done"))
                                  << " ]; do sleep 0.1; done\n";
    std::string pane = "sh " + shell_quoted(path("run.sh"));
    if (through_screen) {
      // screen's defaults but for the start-up message, which waits for a key; the tmux pane
      // outside is a terminal with a title, as screen's own table has xterm's.
      std::ofstream(path("screenrc"))
          << "startup_message off\n"
          << "termcapinfo screen*|tmux* hs:ts=\\E]0;:fs=\\007:ds=\\E]0;\\007\n";
      std::filesystem::create_directory(path("screens"));
      chmod(path("screens").c_str(), 0700);
      pane = "env -u TMUX SCREENDIR=" + shell_quoted(path("screens")) + " screen -c " +
             shell_quoted(path("screenrc")) + " -S inner " + pane;
    }
    std::ofstream(path("tmux.conf")) << "set -g remain-on-exit on\n";
    tmux({"-f", path("tmux.conf"), "new-session", "-d", "-s", "run", "-x", "80", "-y", "24", pane});
  }
  ~MultiplexedRun() {
    std::ofstream(path("done")) << "";
    if (through_screen_) screen({"-X", "quit"});
    tmux({"kill-server"});
  }

  std::string path(const std::string& name) const { return folder_.path(name); }

  // Polls until the condition holds; the limit only bounds a broken run.
  template <typename Condition>
  bool eventually(Condition condition, std::chrono::seconds limit = 30s) const {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return condition();
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  std::string pane() const { return tmux({"capture-pane", "-p", "-t", "run"}); }
  std::string pane_title() const {
    return tmux({"display-message", "-p", "-t", "run", "#{pane_title}"});
  }
  std::string screen_title() const { return screen({"-Q", "title"}); }
  void start_program() const { std::ofstream(path("go")) << ""; }
  void send_key(const std::string& key) const { tmux({"send-keys", "-t", "run", "-l", key}); }

 private:
  std::string tmux(std::vector<std::string> command) const {
    command.insert(command.begin(), {"tmux", "-u", "-S", path("socket")});
    return run(command,
               {{"LC_ALL", "C.UTF-8"}, {"TERM", "xterm-256color"}, {"TMUX", std::nullopt}});
  }
  std::string screen(std::vector<std::string> command) const {
    command.insert(command.begin(), {"screen", "-S", "inner"});
    return run(command, {{"SCREENDIR", path("screens")}, {"LC_ALL", "C.UTF-8"}});
  }
  static std::string run(const std::vector<std::string>& command,
                         const EnvironmentChanges& environment) {
    RunOptions options;
    options.time_limit_seconds = 10;
    options.input_handle = Handle::null_device;
    options.environment = environment;
    std::string out = run_command(command, options).standard_output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  ScratchFolder folder_;
  bool through_screen_;
};

TEST(TerminalEndToEnd, InsideTmuxAndScreenNothingReachesATitleAndTheEndLeavesOnlyTheText) {
  // Never skipped: tools/install-dependencies installs both.
  ASSERT_TRUE(on_path("tmux") && on_path("screen")) << "needs tmux and screen";
  for (const bool through_screen : {false, true}) {
    SCOPED_TRACE(through_screen ? "screen in tmux" : "tmux");
    MultiplexedRun run(through_screen, ERROR_REPORT_RUN);
    ASSERT_TRUE(run.eventually([&] { return run.exists("ready"); })) << run.pane();
    const std::string pane_title = run.pane_title();
    const std::string screen_title = through_screen ? run.screen_title() : "";
    run.start_program();
    // The report shows over the picture; then a key ends the run (one typed before the prompt
    // starts a fresh cycle, which comes to the same report).
    ASSERT_TRUE(run.eventually([&] {
      const std::string shown = run.pane();
      return shown.find("ERR=5") != std::string::npos && has_picture_symbols(shown);
    })) << run.pane();
    ASSERT_TRUE(run.eventually([&] {
      if (run.exists("status")) return true;
      run.send_key("x");
      std::this_thread::sleep_for(300ms);
      return run.exists("status");
    })) << run.pane();
    EXPECT_EQ(read_file(run.path("status")), "0\n") << read_file(run.path("stderr"));

    // The pane as the end left it: the report's lines whole, no picture.
    ASSERT_TRUE(run.eventually([&] { return !has_picture_symbols(run.pane()); })) << run.pane();
    const std::string shown = run.pane();
    for (const std::string& line : REPORT_LINES) {
      EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
    }
    EXPECT_EQ(run.pane_title(), pane_title);
    if (through_screen) {
      EXPECT_EQ(run.screen_title(), screen_title);
    }
  }
}

}  // namespace
}  // namespace velumo::testing
