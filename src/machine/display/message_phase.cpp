// The message phase: the palette flickers, the message is rewritten in a random colour, the star
// bounces, and a key or chance ends the phase.
#include "display/display_program.hpp"
#include "platform/run_time_error.hpp"
#include "services/keyboard/keyboard.hpp"
#include "services/screen/screen.hpp"

namespace velumo {

namespace {

// floor(draw x range + 1): a whole number from 1 to range. Inline: a call for each of the four
// draws of a pass would cost as much as the draw.
[[gnu::always_inline]] inline Single draw_one_to(Machine& machine, Single range) {
  return floor_single(add_single(multiply_single(random_unit(machine.random), range), Single{1}));
}

}  // namespace

void run_message_phase(Machine& machine, DisplayState& state) {
  const DisplaySettings& settings = state.settings;
  Screen& screen = machine.screen;
  for (;;) {
    // Two palette entries change; the draws are made in this order, so each is its own statement.
    const std::int16_t first_index = round_to_int16(draw_one_to(machine, settings.colour_range));
    const std::int32_t first_colour = round_to_int32(draw_one_to(machine, settings.colour_range));
    set_palette_entry(screen, first_index, first_colour);
    const std::int16_t second_index = round_to_int16(add_single(settings.colour_range, Single{-5}));
    const std::int32_t second_colour = round_to_int32(draw_one_to(machine, settings.colour_range));
    set_palette_entry(screen, second_index, second_colour);

    set_text_position(screen, round_to_int16(state.message_row),
                      round_to_int16(state.message_column));
    // Here the floor comes before the addition: a text colour from 1 to 7.
    const Single text_colour = add_single(
        floor_single(multiply_single(random_unit(machine.random), Single{7})), Single{1});
    set_text_colour(screen, round_to_int16(text_colour));
    write_text(screen, state.message_text);

    // Restart by chance: no key is read, and the palette and text colour stay as they are.
    const Single chance = multiply_single(random_unit(machine.random), settings.restart_odds);
    if (compare_single(chance, Single{1}) == Ordering::less) return;

    if (compare_single(settings.star_enabled, Single{1}) == Ordering::equal) {
      set_text_position(screen, round_to_int16(state.star_row), round_to_int16(state.star_column));
      write_text(screen, " ");
      if (compare_single(state.star_column, Single{1}) != Ordering::greater) {
        state.star_step = Single{1};
      }
      if (compare_single(state.star_column, Single{60}) != Ordering::less) {
        state.star_step = Single{-1};
      }
      state.star_column = add_single(state.star_column, state.star_step);
      set_text_position(screen, round_to_int16(state.star_row), round_to_int16(state.star_column));
      write_text(screen, "*");
    }

    const Text key = poll_key(machine.keyboard);
    if (compare_texts(key, "") == Ordering::equal) continue;
    reset_palette(screen);
    set_text_colour(screen, 7);
    if (compare_texts(key, "q") == Ordering::equal || compare_texts(key, "Q") == Ordering::equal ||
        compare_texts(key, char_text({27})) == Ordering::equal) {
      end_program();
    }
    return;  // any other key: a fresh cycle
  }
}

}  // namespace velumo
