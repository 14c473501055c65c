/*
 * Runs start-up once, then repeats scatter and message phases over one state.
 */
#include "display/display_program.hpp"

namespace velumo {

void run_display_program(Machine& machine) {
  DisplayState state = start_up(machine);
  for (;;) {
    start_cycle_and_scatter(machine, state);
    run_message_phase(machine, state);
  }
}

}  // namespace velumo
