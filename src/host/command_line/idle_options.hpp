// Options that do nothing in the run chosen: each is a warning, never an error, so that one
// command line can serve several displays (a screensaver's, a test's, a terminal's).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/command_line/options.hpp"

namespace velumo {

// Where a run shows its screen once the display is chosen (with --display=auto, once the
// frontend is there).
enum class ChosenDisplay : std::uint8_t {
  own_window,    // a window the program opens itself
  given_window,  // an existing X window: --window-id, --root or the screensaver's
  terminal,
  none,
};

// One line for each option given that does nothing in such a run, in the order the options were
// given, without the program's name (e.g. "--scale has no effect: ...").
std::vector<std::string> idle_option_warnings(const Options& options, ChosenDisplay display);

}  // namespace velumo
