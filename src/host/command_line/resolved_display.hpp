// Where a run shows its screen, once the display it asked for (RequestedDisplay, --display) is
// found: with --display=auto, what answers when the run starts.
#pragma once

#include <cstdint>

namespace velumo {

enum class ResolvedDisplay : std::uint8_t {
  own_window,    // a window the program opens itself
  given_window,  // an existing X window: --window-id, --root or the screensaver's
  terminal,
  none,
};

}  // namespace velumo
