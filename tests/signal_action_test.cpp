// A signal's action set for a while: in force while its owner lives, and afterwards exactly what
// it replaced, whoever had set that.
#include <gtest/gtest.h>

#include <csignal>

#include "host/process/signal_action.hpp"

namespace velumo {
namespace {

volatile std::sig_atomic_t noted = 0;
void note(int signal_number) {
  noted = signal_number;
}

struct sigaction action_of(int signal_number) {
  struct sigaction now {};
  sigaction(signal_number, nullptr, &now);
  return now;
}

TEST(ScopedSignalAction, ActsWhileItLivesAndThenGivesBackEachSignalsOwnAction) {
  // What other owners left: one signal ignored (as a starter's nohup leaves it), one with the
  // default action.
  set_signal_action(SIGUSR1, SIG_IGN, 0);
  set_signal_action(SIGUSR2, SIG_DFL, 0);
  {
    // SIGUSR1 named twice: the second takes the first's action as the one it replaced.
    const ScopedSignalAction watch({SIGUSR1, SIGUSR2, SIGUSR1}, note, SA_RESTART);
    for (const int signal_number : {SIGUSR1, SIGUSR2}) {
      const struct sigaction now = action_of(signal_number);
      EXPECT_EQ(now.sa_handler, note);
      EXPECT_TRUE(now.sa_flags & SA_RESTART);
    }
    noted = 0;
    raise(SIGUSR2);
    EXPECT_EQ(noted, SIGUSR2);
    {
      // Nested, as a stop puts the default back for a moment under job control's watch.
      const ScopedSignalAction stop({SIGUSR2}, SIG_DFL, 0);
      EXPECT_EQ(action_of(SIGUSR2).sa_handler, SIG_DFL);
    }
    EXPECT_EQ(action_of(SIGUSR2).sa_handler, note);
  }
  EXPECT_EQ(action_of(SIGUSR1).sa_handler, SIG_IGN);
  EXPECT_EQ(action_of(SIGUSR2).sa_handler, SIG_DFL);
  set_signal_action(SIGUSR1, SIG_DFL, 0);
}

}  // namespace
}  // namespace velumo
