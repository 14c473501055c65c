// What the program prints in place of a run when asked about itself.
#pragma once

#include <optional>
#include <string>

#include "host/command_line/options.hpp"

namespace velumo {

// The text for standard output of --help, --version or --list-presets; nothing for a run.
std::optional<std::string> answer_in_place_of_a_run(const Options& options);

}  // namespace velumo
