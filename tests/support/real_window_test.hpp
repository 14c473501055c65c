// What a test of the program in a real X window needs: a virtual X server, xdotool to act as the
// user, and Xlib to read the window's picture back.
#pragma once

#include <gtest/gtest.h>

#include "support/program_runner.hpp"

namespace velumo::testing {

inline constexpr int WINDOW_WAIT_SECONDS = 20;  // the bound on every wait for a window or a file

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("Xvfb") || !on_path("xdotool")) {
      GTEST_SKIP() << "needs Xvfb and xdotool (Debian packages xvfb, xdotool; "
                      "tools/install-dependencies installs them)";
    }
#if !VELUMO_TEST_X11
    GTEST_SKIP() << "built without Xlib, so no window can be read back";
#endif
  }
};

}  // namespace velumo::testing
