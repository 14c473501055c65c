// Comparing a terminal's modes before and after something has had it in raw mode.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <cstring>

namespace velumo::testing {

inline bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

inline termios modes_of(int fd) {
  termios modes{};
  EXPECT_EQ(tcgetattr(fd, &modes), 0);
  return modes;
}

}  // namespace velumo::testing
