// One key press as the keyboard reports it, before the poll's filtering.
#pragma once

#include <array>
#include <cstdint>

namespace velumo {

struct KeyPress {
  enum class Key : std::uint8_t {
    ordinary,        // a character key, or a special key already translated
    escape,          // ESC
    back_space,      // BS
    tab,             // TAB
    enter,           // RETURN
    editing,         // cursor keys, ROLL UP, ROLL DOWN, INS, DEL, HOME/CLR, HELP
    stop,            // STOP: taken by the platform, never a key text
    unknown_special  // a special-key pair that the translation does not know
  };
  std::array<std::uint8_t, 2>
      bytes{};  // the key text: one byte, 0 and a code, or a lead/trail pair
  std::uint8_t length = 1;
  Key key = Key::ordinary;
  bool grph_held = false;
  bool ctrl_held = false;

  // A key whose text is one byte.
  static constexpr KeyPress single(std::uint8_t byte, Key key, bool grph = false) {
    KeyPress press;
    press.bytes = {byte, 0};
    press.length = 1;
    press.key = key;
    press.grph_held = grph;
    return press;
  }
  // A key whose text is two bytes: 0 and a code, or a lead/trail pair.
  static constexpr KeyPress pair(std::uint8_t first, std::uint8_t second, Key key,
                                 bool grph = false, bool ctrl = false) {
    KeyPress press;
    press.bytes = {first, second};
    press.length = 2;
    press.key = key;
    press.grph_held = grph;
    press.ctrl_held = ctrl;
    return press;
  }
};

}  // namespace velumo
