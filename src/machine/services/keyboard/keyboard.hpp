// Keyboard polling: the next key as a key text, never waiting.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/platform.hpp"
#include "services/keyboard/key_buffer.hpp"
#include "services/text/text.hpp"

namespace velumo {

// The second byte of a special key's text, after the character 0.
namespace SPECIAL_KEY_CODES {
inline constexpr std::uint8_t F1 = 59;        // F1..F10: 59..68
inline constexpr std::uint8_t SHIFT_F1 = 84;  // SHIFT + F1..F10: 84..93
inline constexpr std::uint8_t HOME_CLR = 71;
inline constexpr std::uint8_t CURSOR_UP = 72;
inline constexpr std::uint8_t ROLL_DOWN = 73;
inline constexpr std::uint8_t CURSOR_LEFT = 75;
inline constexpr std::uint8_t CURSOR_RIGHT = 77;
inline constexpr std::uint8_t HELP = 79;
inline constexpr std::uint8_t CURSOR_DOWN = 80;
inline constexpr std::uint8_t ROLL_UP = 81;
inline constexpr std::uint8_t INS = 82;
inline constexpr std::uint8_t DEL = 83;
}  // namespace SPECIAL_KEY_CODES

struct Keyboard {
  Platform* platform = nullptr;
  KeyBuffer buffer;
  // Standard input is not the console: keys are its bytes, and its end ends the program.
  bool input_redirected = false;
};

namespace keyboard_detail {
// poll_key once a key may be there: a byte of redirected input, or a press in the buffer.
Text take_key(Keyboard& keyboard);
}  // namespace keyboard_detail

// The next key text, or the empty text when no key is waiting. Inline: every message pass polls,
// and nearly every poll finds the buffer empty.
inline Text poll_key(Keyboard& keyboard) {
  keyboard.platform->charge(Cost::key_poll);
  if (!keyboard.input_redirected) {
    keyboard.platform->gather_keys(keyboard.buffer);
    if (keyboard.buffer.empty()) [[likely]]
      return Text();
  }
  return keyboard_detail::take_key(keyboard);
}
// The text of the given single-byte character codes, in order.
Text char_text(std::initializer_list<int> codes);

}  // namespace velumo
