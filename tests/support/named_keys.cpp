#include "support/named_keys.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>

#include "services/keyboard/keyboard.hpp"
#include "support/key_presses.hpp"

namespace velumo::testing {
namespace {

using Key = KeyPress::Key;
namespace codes = SPECIAL_KEY_CODES;

KeyPress special(std::uint8_t code, Key kind = Key::ordinary) {
  return press_of(std::string{'\0', static_cast<char>(code)}, kind);
}
KeyPress editing(std::uint8_t code) {
  return special(code, Key::editing);
}

const KeyPress ESCAPE = press_of("\x1B", Key::escape);
const KeyPress ENTER = press_of("\r", Key::enter);
const KeyPress TAB = press_of("\t", Key::tab);
const KeyPress BACK_SPACE = press_of("\b", Key::back_space);

std::vector<NamedKey> make_named_keys() {
  return {
      // The control keys; SHIFT does not change them, GRPH and CTRL go along.
      {.name = "escape", .presses = {ESCAPE}},
      {.name = "shift_escape", .presses = {ESCAPE}},
      {.name = "grph_escape", .presses = {with_grph(ESCAPE)}},
      {.name = "return", .presses = {ENTER}},
      {.name = "keypad_enter", .presses = {ENTER}},
      // Alt+Enter is the window's own (full screen), so the window has no GRPH+RETURN.
      {.name = "grph_return", .presses = {with_grph(ENTER)}},
      {.name = "ctrl_return", .presses = {with_ctrl(ENTER)}},
      {.name = "tab", .presses = {TAB}},
      {.name = "shift_tab", .presses = {TAB}},
      {.name = "grph_tab", .presses = {with_grph(TAB)}},
      {.name = "back_space", .presses = {BACK_SPACE}},
      {.name = "grph_back_space", .presses = {with_grph(BACK_SPACE)}},

      // Ctrl with a letter is its control code. A terminal sends only the code (its own table
      // has those), so it cannot say that CTRL was held.
      {.name = "ctrl_a", .presses = {with_ctrl(press_of("\x01"))}},
      {.name = "ctrl_c", .presses = {with_ctrl(press_of("\x03"))}},
      {.name = "ctrl_z", .presses = {with_ctrl(press_of("\x1A"))}},
      {.name = "ctrl_shift_c", .presses = {with_ctrl(press_of("\x03"))}},
      // On a layout without Latin letters, the letter at that place on a US keyboard.
      {.name = "ctrl_letter_of_a_cyrillic_layout", .presses = {with_ctrl(press_of("\x03"))}},
      // Ctrl with Alt is AltGr on some systems: the text it types, with GRPH.
      {.name = "altgr_text_with_ctrl_held", .presses = {with_grph(press_of("@"))}},
      // Ctrl with no letter types what the key types.
      {.name = "ctrl_digit", .presses = {press_of("1")}},

      // F1..F10, SHIFT choosing the second set; CTRL and GRPH leave the code as it is.
      {.name = "f1", .presses = {special(codes::F1)}},
      {.name = "f5", .presses = {special(codes::F1 + 4)}},
      {.name = "f10", .presses = {special(codes::F1 + 9)}},
      {.name = "shift_f1", .presses = {special(codes::SHIFT_F1)}},
      {.name = "shift_f10", .presses = {special(codes::SHIFT_F1 + 9)}},
      {.name = "ctrl_f3", .presses = {with_ctrl(special(codes::F1 + 2))}},
      {.name = "grph_f1", .presses = {with_grph(special(codes::F1))}},
      // F11 and F12 are the window's own keys, tested with it.
      {.name = "function_keys_the_machine_lacks", .presses = {}},

      // The editing keys. GRPH or CTRL with one is a key the poll drops.
      {.name = "cursor_up", .presses = {editing(codes::CURSOR_UP)}},
      {.name = "cursor_down", .presses = {editing(codes::CURSOR_DOWN)}},
      {.name = "cursor_left", .presses = {editing(codes::CURSOR_LEFT)}},
      {.name = "cursor_right", .presses = {editing(codes::CURSOR_RIGHT)}},
      {.name = "home_is_home_clr", .presses = {editing(codes::HOME_CLR)}},
      {.name = "shift_home_clr", .presses = {editing(codes::HOME_CLR)}},
      {.name = "end_is_help", .presses = {editing(codes::HELP)}},
      {.name = "page_up_is_roll_down", .presses = {editing(codes::ROLL_DOWN)}},
      {.name = "page_down_is_roll_up", .presses = {editing(codes::ROLL_UP)}},
      {.name = "insert", .presses = {editing(codes::INS)}},
      {.name = "delete", .presses = {editing(codes::DEL)}},
      {.name = "ctrl_cursor_up", .presses = {with_ctrl(editing(codes::CURSOR_UP))}},
      {.name = "grph_cursor_left", .presses = {with_grph(editing(codes::CURSOR_LEFT))}},
      {.name = "ctrl_roll_up", .presses = {with_ctrl(editing(codes::ROLL_UP))}},
      {.name = "grph_help", .presses = {with_grph(editing(codes::HELP))}},
      {.name = "ctrl_delete", .presses = {with_ctrl(editing(codes::DEL))}},
      // The keypad with NumLock off (a browser names the key by what it does).
      {.name = "keypad_up_without_num_lock", .presses = {editing(codes::CURSOR_UP)}},
      {.name = "keypad_delete_without_num_lock", .presses = {editing(codes::DEL)}},
      {.name = "keypad_roll_up_without_num_lock", .presses = {editing(codes::ROLL_UP)}},

      // Characters, in Shift-JIS. GRPH goes along; CTRL is no part of text.
      {.name = "letter", .presses = {press_of("q")}},
      {.name = "shifted_letter", .presses = {press_of("Q")}},
      {.name = "digit", .presses = {press_of("1")}},
      {.name = "space", .presses = {press_of(" ")}},
      {.name = "backslash_is_the_machines_0x5c", .presses = {press_of("\x5C")}},
      {.name = "grph_letter", .presses = {with_grph(press_of("x"))}},
      {.name = "hiragana", .presses = {press_of("\x82\xA0")}},
      {.name = "kanji", .presses = {press_of("\x93\xFA")}},
      {.name = "half_width_katakana", .presses = {press_of("\xB1")}},
      {.name = "grph_double_byte", .presses = {with_grph(press_of("\x82\xA0"))}},
      {.name = "character_the_machine_lacks", .presses = {}},

      // Keys that type nothing on the machine.
      {.name = "stop", .presses = {}},
      {.name = "ctrl_stop", .presses = {}},
      {.name = "modifiers_alone", .presses = {}},
      {.name = "keys_the_machine_lacks", .presses = {}},

  };
}

}  // namespace

const std::vector<NamedKey>& named_keys() {
  static const std::vector<NamedKey> keys = make_named_keys();
  return keys;
}

const std::vector<KeyPress>& presses_of_named_key(std::string_view name) {
  for (const NamedKey& key : named_keys()) {
    if (key.name == name) return key.presses;
  }
  throw std::out_of_range("no named key " + std::string(name));
}

}  // namespace velumo::testing
