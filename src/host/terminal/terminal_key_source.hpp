// Keys from a terminal in raw mode, when nothing else delivers them.
#pragma once

#include <memory>

#include "host/key_source.hpp"

namespace velumo {

// The terminal on `fd` in raw mode until the source goes; nullptr when fd is no terminal. With
// `follow_job_control`, a stop of the job gives the terminal its modes back until it continues
// (left out where the owner of a display on the same terminal does that for both).
std::unique_ptr<KeySource> make_terminal_key_source(int fd, bool follow_job_control = true);

}  // namespace velumo
