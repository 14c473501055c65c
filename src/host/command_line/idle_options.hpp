// Options that do nothing in the run chosen: each is a warning, never an error, so that one
// command line can serve several displays (a screensaver's, a test's, a terminal's).
#pragma once

#include <string>
#include <vector>

#include "host/command_line/options.hpp"
#include "host/command_line/resolved_display.hpp"

namespace velumo {

// One line for each option given that does nothing in such a run, in the order the options were
// given, without the program's name (e.g. "--scale has no effect: ...").
std::vector<std::string> idle_option_warnings(const Options& options, ResolvedDisplay display);

}  // namespace velumo
