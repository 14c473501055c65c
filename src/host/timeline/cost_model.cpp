// The original machine: an 8 MHz 16-bit processor without a numeric coprocessor, running a
// compiled program whose single-precision arithmetic is done in software, whose text goes through
// the console driver (cursor and colour set by escape sequences, every character interpreted) and
// whose points go through the graphics services one at a time.
//
// The figures below are estimates of that machine at that work, chosen so that what a viewer
// sees has the original's tempo:
// - a figure is three draws and 13 points, about 2.4 ms, so a scatter phase of about 400
//   figures grows over about a second (half a second with the lower scatter limit);
// - a message pass with a short message is about 11 ms, so the star moves about 90 columns a
//   second (a sweep of its 60 columns in well under a second, slow enough to follow), and a
//   phase with odds 35000 lasts about six minutes, with odds 5000 about a minute;
// - the prompt's busy countdown of 200 x 1000 steps takes a tenth of a second.
#include "host/timeline/cost_model.hpp"

namespace velumo {

namespace {
constexpr std::uint64_t MICROSECOND = 1000;
}

CostTable original_machine_costs() {
  CostTable costs{};
  auto set = [&costs](Cost kind, std::uint64_t microseconds) {
    costs[static_cast<std::size_t>(kind)] = microseconds * MICROSECOND;
  };
  set(Cost::random_draw, 150);     // generator step, scaling and two or three software float steps
  set(Cost::clock_reading, 200);   // a call into the operating system
  set(Cost::plot_point, 150);      // one point through the graphics services
  set(Cost::palette_entry, 300);   // palette registers written through the graphics services
  set(Cost::palette_reset, 4800);  // all sixteen entries
  set(Cost::clear_screen, 20000);  // four 32 KB graphics planes and the text memory
  set(Cost::text_position, 300);   // a cursor escape sequence through the console driver
  set(Cost::text_colour, 200);     // a colour escape sequence
  set(Cost::text_call, 800);       // setting up one output statement
  set(Cost::text_byte, 600);       // one character through the console driver
  set(Cost::text_scroll, 2000);    // moving 24 rows of text memory
  set(Cost::key_poll, 100);        // one look at the keyboard buffer
  set(Cost::countdown_step, 500);  // 1000 turns of a busy loop
  return costs;
}

}  // namespace velumo
