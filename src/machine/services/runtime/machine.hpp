// The machine the display program runs on: every piece of state the services own, in one place.
#pragma once

#include <string>

#include "services/keyboard/keyboard.hpp"
#include "services/numbers/clock.hpp"
#include "services/numbers/random_source.hpp"
#include "services/screen/screen.hpp"

namespace velumo {

struct MachineSetup {
  int text_rows = 25;
  ColourModel model = ColourModel::sixteen_colour;
  std::string raw_command_tail;  // the bytes after the program's name, as the system keeps them
  bool input_redirected = false;
  bool output_redirected = false;
};

struct Machine {
  Machine(Platform& platform, const MachineSetup& setup);

  Platform& platform;
  Screen screen;
  Keyboard keyboard;
  Clock clock;
  RandomSource random;
  std::string raw_command_tail;
  bool output_redirected;
};

}  // namespace velumo
