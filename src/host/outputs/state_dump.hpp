// The machine state as plain text: what the screen held when the program ended.
#pragma once

#include <string>

#include "services/runtime/machine.hpp"

namespace velumo {

// The dump's text: a header line, the settings, cursor, colour, random state, palette, the text
// layer's cells and the plane's pixels, then "end".
std::string state_dump(const Machine& machine);

}  // namespace velumo
