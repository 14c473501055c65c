// Raw mode on a pseudo-terminal, and given back; waiting for input on what is not a terminal.
#include "host/terminal/raw_terminal.hpp"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>
#include "support/terminal_modes.hpp"

#include <cstring>
#include <string>

namespace velumo {

using testing::modes_of;
using testing::same_modes;
namespace {

// Reads until `count` bytes came; the generous wait only bounds a broken run.
std::string read_bytes(int fd, std::size_t count) {
  std::string got;
  char buffer[16];
  while (got.size() < count) {
    const int n = read_waiting_input(fd, 5000, buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // Every mode raw mode must clear is set to begin with, as a user's terminal may have them.
    termios start = modes_of(slave_);
    start.c_iflag |= BRKINT | PARMRK | ISTRIP | INLCR | ICRNL | IXON;
    start.c_lflag |= ICANON | ECHO | ECHONL | ISIG | IEXTEN;
    start.c_cc[VMIN] = 1;
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &start), 0);
    original_ = modes_of(slave_);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }

  int master_ = -1;
  int slave_ = -1;
  termios original_{};
};

TEST_F(PseudoTerminal, RawModeWhileTheGuardLivesThenTheOriginalModes) {
  {
    RawTerminal raw(slave_);
    ASSERT_TRUE(raw.active());
    const termios now = modes_of(slave_);
    const struct {
      const char* name;
      tcflag_t termios::*field;
      tcflag_t flag;
    } cleared[] = {
        {"ICANON", &termios::c_lflag, ICANON}, {"ECHO", &termios::c_lflag, ECHO},
        {"ECHONL", &termios::c_lflag, ECHONL}, {"ISIG", &termios::c_lflag, ISIG},
        {"IEXTEN", &termios::c_lflag, IEXTEN}, {"IXON", &termios::c_iflag, IXON},
        {"ICRNL", &termios::c_iflag, ICRNL},   {"INLCR", &termios::c_iflag, INLCR},
        {"ISTRIP", &termios::c_iflag, ISTRIP}, {"BRKINT", &termios::c_iflag, BRKINT},
    };
    for (const auto& c : cleared) EXPECT_EQ(now.*c.field & c.flag, 0u) << c.name;
    EXPECT_EQ(now.c_cc[VMIN], 0);
    EXPECT_EQ(now.c_cc[VTIME], 0);
    EXPECT_EQ(now.c_oflag, original_.c_oflag);

    // No line to wait for, and RETURN and the interrupt key come through as they are.
    ASSERT_EQ(write(master_, "a\r\x03", 3), 3);
    EXPECT_EQ(read_bytes(slave_, 3), "a\r\x03");

    raw.restore_now();
    EXPECT_TRUE(same_modes(modes_of(slave_), original_));
    // The guard's end gives the modes back whatever happened to them since.
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &now), 0);
  }
  EXPECT_TRUE(same_modes(modes_of(slave_), original_));
}

TEST(RawTerminal, LeavesWhatIsNoTerminalAlone) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  RawTerminal raw(ends[0]);
  EXPECT_FALSE(raw.active());
  raw.restore_now();
  close(ends[0]);
  close(ends[1]);
}

TEST(ReadWaitingInput, GivesWhatIsThereNothingWhenQuietAndMinusOneAtTheEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  char buffer[8];
  EXPECT_EQ(read_waiting_input(ends[0], 0, buffer), 0);
  ASSERT_EQ(write(ends[1], "abc", 3), 3);
  ASSERT_EQ(read_waiting_input(ends[0], 0, buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  ASSERT_EQ(write(ends[1], "0123456789", 10), 10);
  EXPECT_EQ(read_waiting_input(ends[0], 0, buffer), 8);  // never more than the buffer holds
  EXPECT_EQ(read_waiting_input(ends[0], 0, buffer), 2);
  close(ends[1]);
  EXPECT_EQ(read_waiting_input(ends[0], 0, buffer), -1);
  close(ends[0]);
}

}  // namespace
}  // namespace velumo
