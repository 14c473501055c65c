// The terminal: the screen drawn in the terminal the program runs in, keys from its keyboard.
//
// While the program runs, the terminal shows the composed frame on its alternate screen with the
// best means it has: a kitty PNG image or sixels in the frame's own colours (only what changed,
// where it can), or block and sextant symbols in as many colours as it has. At the end the
// alternate screen goes and the final text layer is written onto the terminal's own screen as text,
// as the machine's screen kept it.
#pragma once

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/fallible.hpp"
#include "host/glyphs/font.hpp"
#include "host/interactive_frontend.hpp"
#include "host/terminal/terminal_mode.hpp"

namespace velumo {

struct TerminalFrontendSettings {
  TerminalMode mode = TerminalMode::automatic;
  int output_fd = STDOUT_FILENO;
  int input_fd = STDIN_FILENO;  // the terminal keys come from; -1 when they come from elsewhere
  // "NAME=value" strings from which the terminal is recognised.
  std::vector<std::string> environment;
  // The shortest time between two frames: a terminal link is slow beside a display.
  std::chrono::steady_clock::duration frame_interval = std::chrono::milliseconds(33);
  // How many times as long as a frame took the terminal is then left alone (FramePacer).
  int rest_per_busy = 3;
};

// The display on `settings.output_fd`, already showing, and its keys (they share the terminal's
// raw mode and job control); a failure when that is no terminal.
Fallible<std::unique_ptr<InteractiveFrontend>> make_terminal_frontend(
    const TerminalFrontendSettings& settings, const Font& font);

// The display on standard output in `mode`, keys from standard input unless it is redirected, the
// terminal recognised from the process's environment.
Fallible<std::unique_ptr<InteractiveFrontend>> make_terminal_frontend(TerminalMode mode,
                                                                      const Font& font);

}  // namespace velumo
