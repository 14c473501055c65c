// The screensaver's settings dialog (/c, or the .scr opened without arguments): the preset, the
// message and the speed, saved for the user when OK is pressed.
#pragma once

#include <cstdint>

#include "host/fallible.hpp"

namespace velumo {

// Shows the dialog until it is closed; `owner` (an HWND, or 0) is the system's settings dialog,
// kept from input meanwhile. Fails only when the choice could not be saved.
Fallible<void> run_screensaver_dialog(std::uintptr_t owner);

}  // namespace velumo
