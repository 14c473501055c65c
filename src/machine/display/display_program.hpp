// The display program: figures scattered over the graphics plane, then a flickering palette and a
// message rewritten in random colours, cycle after cycle, until a key ends it.
#pragma once

#include "display/display_state.hpp"
#include "services/runtime/machine.hpp"

namespace velumo {

// The settings of preset N (0..9), each field set by its own rule; the defaults are those of a
// DisplaySettings made without one.
DisplaySettings preset_settings(Single n);

// Runs until end_program or a run-time error; never returns normally.
[[noreturn]] void run_display_program(Machine& machine);

// The three steps of the program, in the order they run.
DisplayState start_up(Machine& machine);
void start_cycle_and_scatter(Machine& machine, DisplayState& state);
// Returns when the cycle is to start afresh (by chance or by a key); "q", "Q" and escape end the
// program from inside.
void run_message_phase(Machine& machine, DisplayState& state);

}  // namespace velumo
