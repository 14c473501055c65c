// Keys from a terminal in raw mode, when nothing else delivers them.
#pragma once

#include <memory>

#include "host/key_source.hpp"

namespace velumo {

// The terminal on `fd` in raw mode until the source goes; nullptr when fd is no terminal.
std::unique_ptr<KeySource> make_terminal_key_source(int fd);

}  // namespace velumo
