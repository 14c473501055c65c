// The real program on a pseudo-terminal of the test's own, as the foreground job of a session
// with job control: stopped and continued as a shell's `kill -TSTP` and `fg` would, and ended
// while its terminal takes no bytes at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/descriptor_reader.hpp"
#include "support/eventually.hpp"
#include "support/program_runner.hpp"
#include "support/terminal_modes.hpp"

namespace velumo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view LEAVE_ALTERNATE = "\x1b[?1049l";
constexpr std::string_view ENTER_ALTERNATE = "\x1b[?1049h";
constexpr std::string_view SHOW_CURSOR = "\x1b[?25h";
constexpr std::string_view WRAP_ON = "\x1b[?7h";
constexpr std::string_view FRAME_BEGIN = "\x1b[?2026h";
constexpr std::string_view FRAME_END = "\x1b[?2026l";

// The process's state letter from /proc: 'T' while stopped.
char state_of(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const auto at = stat.rfind(')');
  return at == std::string::npos || at + 2 >= stat.size() ? '?' : stat[at + 2];
}

// The program on the slave side of a pseudo-terminal. A session leader of its own makes the
// terminal its controlling one and starts the program in a process group of its own in the
// foreground, as a shell with job control does; so the program's group is not orphaned, and a
// stop signal stops it.
class PtyProgram {
 public:
  PtyProgram(const std::vector<std::string>& arguments, bool read_output) {
    winsize size{};
    size.ws_col = 100;
    size.ws_row = 30;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    termios modes = modes_of(slave_);
    modes.c_lflag |= ICANON | ECHO | ISIG;
    tcsetattr(slave_, TCSANOW, &modes);
    original_ = modes_of(slave_);

    std::vector<std::string> argv_strings{VELUMO_BINARY};
    argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argv_strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A terminal known to take synchronized updates: every frame comes between their marks.
    std::vector<std::string> env_strings{"TERM=foot", "COLORTERM=truecolor", "LC_ALL=C.UTF-8"};
    if (const char* lsan = std::getenv("LSAN_OPTIONS")) {
      env_strings.push_back(std::string("LSAN_OPTIONS=") + lsan);
    }
    std::vector<char*> envp;
    for (auto& e : env_strings) envp.push_back(e.data());
    envp.push_back(nullptr);
    int told[2];
    if (pipe2(told, O_CLOEXEC) != 0) return;

    leader_ = fork();
    if (leader_ == 0) {
      close(master_);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      signal(SIGTTOU, SIG_IGN);  // the leader hands the terminal's foreground on
      const pid_t program = fork();
      if (program == 0) {
        setpgid(0, 0);
        tcsetpgrp(slave_, getpgrp());
        signal(SIGTTOU, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        dup2(slave_, STDIN_FILENO);
        dup2(slave_, STDOUT_FILENO);
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
      }
      setpgid(program, program);
      tcsetpgrp(slave_, program);
      (void)!write(told[1], &program, sizeof program);
      int status = 0;
      waitpid(program, &status, 0);  // stops are not ends: only the end is waited for
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    close(told[1]);
    if (read(told[0], &program_, sizeof program_) != sizeof program_) program_ = -1;
    close(told[0]);
    if (read_output) reader_.emplace(master_);
  }

  ~PtyProgram() {
    if (!ended_ && program_ > 0) kill(program_, SIGKILL);
    if (!ended_ && leader_ > 0) waitpid(leader_, nullptr, 0);
    reader_.reset();
    close(master_);
    close(slave_);
  }

  bool started() const { return program_ > 0; }
  pid_t program() const { return program_; }
  termios modes() const { return modes_of(slave_); }
  const termios& original_modes() const { return original_; }
  int master() const { return master_; }

  std::string output() const { return reader_ ? reader_->text() : std::string(); }

  // The exit status, or -1 when it did not end within the limit (it is then killed).
  int wait_for_end(std::chrono::seconds limit = 20s) {
    int status = 0;
    const bool gone =
        eventually([&] { return waitpid(leader_, &status, WNOHANG) == leader_; }, limit);
    if (!gone) {
      kill(program_, SIGKILL);
      waitpid(leader_, &status, 0);
    }
    ended_ = true;
    return gone && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Waits until nothing more has come for a while, so that the screen is still.
  void wait_until_quiet() {
    std::size_t last = output().size();
    eventually([&] {
      std::this_thread::sleep_for(400ms);
      const std::size_t now = output().size();
      const bool quiet = now == last && now > 0;
      last = now;
      return quiet;
    });
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  termios original_{};
  pid_t leader_ = -1;
  pid_t program_ = -1;
  bool ended_ = false;
  std::optional<DescriptorReader> reader_;
};

// The largest frame (from the start of a synchronised update to its end) in the bytes.
std::size_t largest_frame(std::string_view bytes) {
  std::size_t largest = 0;
  for (std::size_t at = bytes.find(FRAME_BEGIN); at != std::string_view::npos;
       at = bytes.find(FRAME_BEGIN, at + 1)) {
    const std::size_t end = bytes.find(FRAME_END, at);
    if (end == std::string_view::npos) break;
    largest = std::max(largest, end - at);
  }
  return largest;
}

bool contains(std::string_view bytes, std::string_view part) {
  return bytes.find(part) != std::string_view::npos;
}

TEST(TerminalEndToEnd, AStoppedJobGivesTheTerminalBackAndTakesItAgainWhenContinued) {
  ScratchFolder folder;
  const std::string dump_path = folder.path("state.txt");
  // A run-time error's report and prompt: a still screen, so that what is drawn after the job
  // is continued is what was drawn anew, not what changed.
  PtyProgram run({"--display=terminal", "--terminal-mode=symbols", "--rows=20",
                  "--clock=12:00:00.47", "--dump-state=" + dump_path, "hi"},
                 true);
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(eventually([&] { return largest_frame(run.output()) > 0; })) << "no frame came";
  run.wait_until_quiet();
  const std::size_t full_frame = largest_frame(run.output());
  ASSERT_FALSE(same_modes(run.modes(), run.original_modes())) << "not in raw mode";

  for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(stop));
    const std::size_t before_stop = run.output().size();
    ASSERT_EQ(kill(run.program(), stop), 0);
    ASSERT_TRUE(eventually([&] { return state_of(run.program()) == 'T'; })) << "did not stop";
    // Stopped: the shell has its terminal as it was, its own screen and cursor.
    EXPECT_TRUE(same_modes(run.modes(), run.original_modes()));
    // What it wrote before it stopped may still be on its way through the terminal.
    const auto given_back = [&] {
      const std::string bytes = run.output().substr(before_stop);
      return contains(bytes, LEAVE_ALTERNATE) && contains(bytes, SHOW_CURSOR) &&
             contains(bytes, WRAP_ON);
    };
    EXPECT_TRUE(eventually(given_back, 5s)) << "the alternate screen, cursor or wrapping kept";

    const std::size_t before_continue = run.output().size();
    ASSERT_EQ(kill(run.program(), SIGCONT), 0);
    ASSERT_TRUE(eventually([&] { return largest_frame(run.output().substr(before_continue)) > 0; }))
        << "nothing drawn after the continue";
    run.wait_until_quiet();
    const std::string taken_again = run.output().substr(before_continue);
    EXPECT_TRUE(contains(taken_again, ENTER_ALTERNATE));
    // The whole still picture again, as large as the first full frame.
    EXPECT_GE(largest_frame(taken_again), full_frame * 9 / 10);
    const termios raw = run.modes();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw mode is back";
  }

  ASSERT_EQ(kill(run.program(), SIGTERM), 0);
  EXPECT_EQ(run.wait_for_end(), 0);
  EXPECT_TRUE(same_modes(run.modes(), run.original_modes()));
  EXPECT_NO_THROW(parse_state_dump(read_file(dump_path)));
}

// A terminal whose other end is never read fills up, and the program's writes wait on it; an end
// asked for then still comes, with the end sequence run and the dump whole.
TEST(TerminalEndToEnd, AnEndIsNotHeldByATerminalThatTakesNoBytes) {
  ScratchFolder folder;
  const std::string dump_path = folder.path("state.txt");
  PtyProgram run({"--display=terminal", "--terminal-mode=symbols", "--clock=12:00:00.50",
                  "--dump-state=" + dump_path, "@3", "hello"},
                 false);
  ASSERT_TRUE(run.started());
  // Full once what waits in it stops growing.
  int pending = -1;
  ASSERT_TRUE(eventually([&] {
    int now = 0;
    ioctl(run.master(), FIONREAD, &now);
    const bool full = now > 0 && now == pending;
    pending = now;
    std::this_thread::sleep_for(300ms);
    return full;
  })) << "the terminal never filled";
  ASSERT_EQ(kill(run.program(), SIGTERM), 0);
  EXPECT_EQ(run.wait_for_end(), 0) << "did not end while its terminal took nothing";
  EXPECT_TRUE(same_modes(run.modes(), run.original_modes()));
  EXPECT_NO_THROW(parse_state_dump(read_file(dump_path)));
}

}  // namespace
}  // namespace velumo::testing
