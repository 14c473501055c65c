// How the terminal is asked to show the picture.
#pragma once

#include <cstdint>

namespace velumo {

// symbols: sextants; blocks: half blocks and quadrants, which nearly every terminal font has.
enum class TerminalMode : std::uint8_t { automatic, kitty, sixels, symbols, blocks };

}  // namespace velumo
