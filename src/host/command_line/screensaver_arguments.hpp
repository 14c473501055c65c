// The program run as a screensaver (under a .scr name): the arguments the system's screensaver
// settings give it, and the settings of its own (preset, message, speed) turned into the command
// line of the run they ask for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/fallible.hpp"

namespace velumo {

struct ScreensaverRequest {
  enum class Kind : std::uint8_t {
    full_screen,  // /s: every monitor, until a key, a click or a move of the mouse
    preview,      // /p HWND: inside that window, until it goes
    configure,    // /c, /c:HWND, or no argument at all: the settings dialog
  };
  Kind kind = Kind::configure;
  std::uintptr_t window = 0;  // the preview's window, or the settings dialog's owner (0: none)
};

// The arguments after the program's name. As the system gives them, and as screensavers have
// always read them: the letter in either case, after "/" or "-"; a window's handle in decimal,
// after a colon or as the next argument. Anything else is a failure saying what was given.
Fallible<ScreensaverRequest> parse_screensaver_arguments(const std::vector<std::string>& arguments);

// What the settings dialog keeps for the user.
struct ScreensaverSettings {
  int preset = -1;      // @0..@9, or -1 for none
  std::string message;  // UTF-8
  double speed = 1.0;   // SPEED_LOW..SPEED_HIGH
};
inline constexpr double SPEED_LOW = 0.25;
inline constexpr double SPEED_HIGH = 8.0;

// The run's command line for these settings (the options, then the message), as the program's
// own command line would give it; a speed out of its range is brought back into it.
std::vector<std::string> screensaver_run_arguments(const ScreensaverSettings& settings);

}  // namespace velumo
