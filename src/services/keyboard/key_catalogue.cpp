/*
 * Builds the KeyPress for a key named by a frontend or for typed UTF-8 text. The free functions
 * take their codes from the key's name, number or letter and pass the press through with_held,
 * which stamps the modifiers on it. CharacterKeys instead converts text to Shift-JIS and hands
 * GRPH straight to the press; its presses method cuts a text into characters and gives each to
 * press.
 */
#include "services/keyboard/key_catalogue.hpp"
#include "services/text/utf8.hpp"

#include <array>

#include "services/keyboard/keyboard.hpp"

namespace velumo {
namespace {

using Key = KeyPress::Key;
namespace codes = SPECIAL_KEY_CODES;

// In the order of EditingKey.
constexpr std::array<std::uint8_t, 10> EDITING_CODES{
    codes::CURSOR_UP, codes::CURSOR_DOWN, codes::CURSOR_LEFT, codes::CURSOR_RIGHT, codes::HOME_CLR,
    codes::HELP,      codes::ROLL_UP,     codes::ROLL_DOWN,   codes::INS,          codes::DEL,
};

// SHIFT is not recorded in the press: its one effect here is the choice of code in
// function_key_press.
KeyPress with_held(KeyPress press, HeldKeys held) {
  press.grph_held = held.grph;
  press.ctrl_held = held.ctrl;
  return press;
}

}  // namespace

KeyPress control_key_press(ControlKey key, HeldKeys held) {
  switch (key) {
    case ControlKey::escape:
      return with_held(KeyPress::single(27, Key::escape), held);
    case ControlKey::back_space:
      return with_held(KeyPress::single(8, Key::back_space), held);
    case ControlKey::tab:
      return with_held(KeyPress::single(9, Key::tab), held);
    case ControlKey::enter:
      return with_held(KeyPress::single(13, Key::enter), held);
  }
  return {};
}

KeyPress editing_key_press(EditingKey key, HeldKeys held) {
  // The enumerator's value is the index, so EditingKey and EDITING_CODES must change together:
  // help is 5 and picks the sixth entry. A value past the table makes at() throw.
  return with_held(KeyPress::pair(0, EDITING_CODES.at(static_cast<std::size_t>(key)), Key::editing),
                   held);
}

std::optional<KeyPress> function_key_press(int number, HeldKeys held) {
  if (number < 1 || number > FUNCTION_KEY_COUNT) return std::nullopt;
  const std::uint8_t base = held.shift ? codes::SHIFT_F1 : codes::F1;
  // Relies on each set of ten codes being consecutive: number 3 gives base + 2.
  return with_held(KeyPress::pair(0, static_cast<std::uint8_t>(base + number - 1), Key::ordinary),
                   held);
}

std::optional<KeyPress> ctrl_letter_press(char letter, HeldKeys held) {
  if (!held.ctrl || held.grph) return std::nullopt;
  // Stays -1 for a non-letter. Both cases share an index: 'c' and 'C' give 2, hence code 3.
  int index = -1;
  if (letter >= 'a' && letter <= 'z') index = letter - 'a';
  if (letter >= 'A' && letter <= 'Z') index = letter - 'A';
  if (index < 0) return std::nullopt;
  return code_press(static_cast<std::uint8_t>(1 + index), held);
}

KeyPress code_press(std::uint8_t code, HeldKeys held) {
  return with_held(KeyPress::single(code, Key::ordinary), held);
}

std::optional<KeyPress> CharacterKeys::press(std::string_view utf8, bool grph) {
  const Utf8Front front = utf8_front(utf8);
  // The second test refuses text that goes on after its first character.
  if (front.length == 0 || front.length != utf8.size()) return std::nullopt;
  const ShiftJisEncoding encoded = to_shift_jis_.convert(utf8);
  if (encoded.unconvertible) return std::nullopt;  // no such character on the machine
  const std::string& bytes = encoded.bytes;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  if (bytes.size() == 1) {
    if (byte(0) < 0x20 || byte(0) == 0x7F) return std::nullopt;
    return KeyPress::single(byte(0), Key::ordinary, grph);
  }
  // For example, hiragana A, three bytes in UTF-8, becomes the pair 0x82, 0xA0.
  if (bytes.size() == 2) return KeyPress::pair(byte(0), byte(1), Key::ordinary, grph);
  return std::nullopt;
}

void CharacterKeys::presses(std::string_view utf8, bool grph, std::vector<KeyPress>& out) {
  while (!utf8.empty()) {
    const std::size_t length = utf8_front(utf8).length;
    if (length == 0) {
      utf8.remove_prefix(1);
      continue;
    }
    // Appends to what `out` already holds; a character without a press is dropped but still
    // stepped over.
    if (const auto press = this->press(utf8.substr(0, length), grph)) out.push_back(*press);
    utf8.remove_prefix(length);
  }
}

}  // namespace velumo
