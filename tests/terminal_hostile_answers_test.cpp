// The real program on a pseudo-terminal whose other end answers its questions as no real
// terminal would: cells and windows larger than any screen, control bytes inside the answers,
// answers that never end. Every run ends on time and in order, and no byte of an answer is
// taken for a key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/byte_strings.hpp"
#include "support/program_runner.hpp"

namespace velumo::testing {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

constexpr int DURATION_SECONDS = 2;

struct Hostile {
  const char* name;
  std::string mode;                // --terminal-mode
  std::string answer;              // written once the questions have come
  bool endless = false;            // and then written again and again until the program ends
  unsigned short pixel_width = 0;  // the window's size in pixels, as the pseudo-terminal has it
  unsigned short pixel_height = 0;
};

struct Ending {
  int status = -1;  // the exit status, or -1 when a signal ended it or it had to be killed
  int signal = 0;
  Clock::duration took{};
  std::string dump;
};

// Runs the program on a pseudo-terminal of 100 x 30 cells and plays the terminal: everything the
// program writes is read (so that it never waits for the terminal), and once the device
// attributes are asked for, `hostile.answer` is written back.
Ending run_on(const Hostile& hostile) {
  ScratchFolder folder;
  winsize size{};
  size.ws_col = 100;
  size.ws_row = 30;
  size.ws_xpixel = hostile.pixel_width;
  size.ws_ypixel = hostile.pixel_height;
  int master = -1;
  int slave = -1;
  Ending ending;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return ending;
  }
  const std::vector<std::string> arguments{VELUMO_BINARY,
                                           "--display=terminal",
                                           "--terminal-mode=" + hostile.mode,
                                           "--clock=12:00:00.50",
                                           "--duration=" + std::to_string(DURATION_SECONDS),
                                           "--dump-state=" + folder.path("state"),
                                           "@3",
                                           "hello"};
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  char term[] = "TERM=xterm-256color";
  char lang[] = "LC_ALL=C.UTF-8";
  char* environment[] = {term, lang, nullptr};
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(master);
    execve(argv[0], argv.data(), environment);
    _exit(127);
  }
  close(slave);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

  std::string written;  // by the program, up to the question the answer waits for
  bool asked = false;
  std::size_t sent = 0;  // of the answer
  int wait_status = 0;
  bool ended = false;
  char buffer[65536];
  // Only a bound on a broken run: the program is expected to end at its duration.
  while (Clock::now() - start < 15s) {
    if (waitpid(child, &wait_status, WNOHANG) == child) {
      ended = true;
      break;
    }
    pollfd watched{master, static_cast<short>(POLLIN | (asked ? POLLOUT : 0)), 0};
    if (poll(&watched, 1, 5) <= 0) continue;
    if (watched.revents & POLLIN) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0 && !asked) {
        written.append(buffer, static_cast<std::size_t>(n));
        asked = written.find("\x1b[c") != std::string::npos;
      }
    }
    if (asked && (watched.revents & POLLOUT) && sent < hostile.answer.size()) {
      const ssize_t n = write(master, hostile.answer.data() + sent, hostile.answer.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (hostile.endless && sent == hostile.answer.size()) sent = 0;
    }
    if (watched.revents & (POLLHUP | POLLERR)) {
      if (waitpid(child, &wait_status, 0) == child) ended = true;
      break;
    }
  }
  ending.took = Clock::now() - start;
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &wait_status, 0);
  } else if (WIFEXITED(wait_status)) {
    ending.status = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    ending.signal = WTERMSIG(wait_status);
  }
  close(master);
  ending.dump = read_file(folder.path("state"));
  return ending;
}

TEST(HostileTerminal, EveryRunEndsOnTimeInOrderAndNoAnswerIsAKey) {
  const std::string kitty_ok = "\x1b_Gi=31;OK\x1b\\";
  const std::string sixels = "\x1b[?63;1;4c";
  const Hostile cases[] = {
      {"cells of 1500 x 3000 pixels, kitty images", "auto",
       kitty_ok + "\x1b[6;3000;1500t\x1b[?62;c"},
      {"cells of 800 x 400 pixels, kitty images", "kitty", kitty_ok + "\x1b[6;400;800t\x1b[?62;c"},
      {"cells and sixel images of 100000 pixels", "sixels",
       "\x1b[6;100000;100000t\x1b[?2;0;100000;100000S" + sixels},
      {"sixel images of 8192 pixels, cells as large as a window of 8192 allows", "sixels",
       "\x1b[6;273;81t\x1b[?2;0;8192;8192S" + sixels},
      {"kitty images on cells as large as a window of 8192 allows", "kitty",
       kitty_ok + "\x1b[6;273;81t\x1b[?62;c"},
      {"a window of 65535 x 65535 pixels, kitty images", "auto", kitty_ok + "\x1b[?62;c", false,
       65535, 65535},
      {"a window of 65535 x 65535 pixels, sixels", "sixels", sixels, false, 65535, 65535},
      {"control bytes inside every answer", "auto",
       "\x1b]11;rgb:\0qqq\x1b\\"s + "\x1b_Gi=31;\x01OK\x1b\\" + "\x1bP>|\x7f\x0eqx\x1b\\" +
           "\x1b[?2026;\x02"
           "2$y" +
           "\x1b[6;\0"
           "20;10t"s +
           "\x1b]11;\x1b[q" +
           "\x1b[?6\x03"
           "2;4c"},
      {"an answer that never ends", "auto", "\x1b]11;" + repeated("qqqq\x01\r", 1000), true},
      {"a graphics reply that never ends", "auto", "\x1b_G" + repeated("q\x07", 1000), true},
      {"answers again and again", "auto", kitty_ok + "\x1b[6;20;10t" + sixels, true},
  };
  const Ending quiet = run_on({"a terminal that answers nothing", "blocks", ""});
  ASSERT_EQ(quiet.status, 0);
  ASSERT_FALSE(quiet.dump.empty());
  for (const Hostile& hostile : cases) {
    SCOPED_TRACE(hostile.name);
    const Ending ending = run_on(hostile);
    EXPECT_EQ(ending.signal, 0) << "ended by a signal";
    EXPECT_EQ(ending.status, 0);
    EXPECT_LE(ending.took, std::chrono::seconds(DURATION_SECONDS) + 1s)
        << std::chrono::duration<double>(ending.took).count() << " s";
    // A key would have ended the run or started a fresh cycle: the same state as with a terminal
    // that answered nothing is the same run.
    EXPECT_TRUE(ending.dump == quiet.dump) << "another state at the end: a key was read";
  }
}

}  // namespace
}  // namespace velumo::testing
