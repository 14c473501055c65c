// How the terminal is asked to show the picture.
#pragma once

#include <cstdint>

namespace velumo {

enum class TerminalMode : std::uint8_t { automatic, kitty, sixels, symbols };

}  // namespace velumo
