// The cycle start and the scatter phase: a cleared screen, a fresh seed, the message position,
// and figures in random colours at random places until a draw ends the phase.
#include "display/display_program.hpp"
#include "services/screen/screen.hpp"

namespace velumo {

namespace {

// A coordinate plus an offset; a zero offset passes the coordinate itself.
Single offset(Single base, float delta) {
  return delta == 0 ? base : add_single(base, Single{delta});
}

}  // namespace

void start_cycle_and_scatter(Machine& machine, DisplayState& state) {
  clear_screen(machine.screen);
  reseed_from_clock(machine.random, machine.clock);
  state.message_row =
      floor_single(add_single(multiply_single(random_unit(machine.random), Single{23}), Single{1}));
  state.message_column =
      floor_single(add_single(multiply_single(random_unit(machine.random), Single{60}), Single{1}));
  state.star_row = state.message_row;
  state.star_column = state.message_column;

  for (;;) {
    // Every pass draws all three, the pass that ends the phase included.
    const Single figure_top =
        floor_single(multiply_single(random_unit(machine.random), Single{397}));
    const Single figure_left =
        floor_single(multiply_single(random_unit(machine.random), Single{637}));
    const Single figure_colour =
        floor_single(multiply_single(random_unit(machine.random), state.settings.colour_range));
    if (compare_single(figure_top, state.settings.scatter_limit) != Ordering::less) return;
    const std::int16_t colour = round_to_int16(figure_colour);
    // Unrolled, every offset is a constant and the zero ones cost nothing.
#pragma GCC unroll 13
    for (const FigurePoint& point : FIGURE_POINTS) {
      plot_point(machine.screen, offset(figure_left, point.dx), offset(figure_top, point.dy),
                 colour);
    }
  }
}

}  // namespace velumo
