// Start-up: the message from the command tail, and the settings of an optional preset token.
#include "display/display_program.hpp"
#include "services/screen/screen.hpp"

namespace velumo {

namespace {

bool is_one_of(Single n, std::initializer_list<float> values) {
  for (const float value : values) {
    if (compare_single(n, Single{value}) == Ordering::equal) return true;
  }
  return false;
}

}  // namespace

DisplaySettings preset_settings(Single n) {
  DisplaySettings settings;
  if (compare_single(n, Single{5}) != Ordering::less) settings.colour_range = Single{7};
  if (is_one_of(n, {0, 2, 5, 7})) settings.restart_odds = Single{5000};
  if (is_one_of(n, {1, 2, 3, 6, 7, 8})) settings.scatter_limit = Single{396};
  if (is_one_of(n, {3, 4, 8, 9})) settings.star_enabled = Single{1};
  return settings;
}

DisplayState start_up(Machine& machine) {
  clear_screen(machine.screen);
  DisplayState state;  // the defaults: 15, 35000, 395, no star; the star steps right
  state.message_text = command_tail(machine.raw_command_tail);

  // Only the very first two characters can be a token, "@0" to "@9".
  const Text candidate = left_text(state.message_text, 2);
  static const Text TOKENS[] = {"@0", "@1", "@2", "@3", "@4", "@5", "@6", "@7", "@8", "@9"};
  bool is_token = false;
  for (const Text& token : TOKENS) {
    if (compare_texts(candidate, token) == Ordering::equal) is_token = true;
  }
  if (!is_token) return state;

  overwrite_text(state.message_text, 1, 2, "  ");  // the message keeps its length
  state.settings = preset_settings(narrow_to_single(text_value(right_text(candidate, 1))));
  return state;
}

}  // namespace velumo
