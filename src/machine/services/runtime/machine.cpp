/*
 * Wires one caller-owned platform into the screen, keyboard, clock and random source, so the
 * platform must outlive the machine.
 */
#include "services/runtime/machine.hpp"

namespace velumo {

Machine::Machine(Platform& platform_, const MachineSetup& setup)
    : platform(platform_),
      screen(platform_, setup.text_rows, setup.model),
      keyboard{&platform_, {}, setup.input_redirected},
      clock{&platform_},
      random{RandomSource::START_STATE, &platform_},
      raw_command_tail(setup.raw_command_tail),
      output_redirected(setup.output_redirected) {}

}  // namespace velumo
