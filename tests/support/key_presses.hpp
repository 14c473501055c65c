// Key presses as the key tests compare them: made from their bytes, and written out whole (bytes,
// kind and flags), so that a failure shows every field that differs.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "services/keyboard/key_press.hpp"

namespace velumo::testing {

// A press of one or two bytes, of the given kind, without GRPH or CTRL.
inline KeyPress press_of(std::string_view bytes, KeyPress::Key kind = KeyPress::Key::ordinary) {
  KeyPress press;
  press.length = static_cast<std::uint8_t>(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    press.bytes[i] = static_cast<std::uint8_t>(bytes[i]);
  }
  press.key = kind;
  return press;
}

inline KeyPress with_grph(KeyPress press) {
  press.grph_held = true;
  return press;
}

inline KeyPress with_ctrl(KeyPress press) {
  press.ctrl_held = true;
  return press;
}

inline std::string describe(const std::vector<KeyPress>& presses) {
  std::string text;
  for (const KeyPress& p : presses) {
    char item[64];
    std::snprintf(item, sizeof item, "[%02X%s%02X k%d%s%s] ", p.bytes[0], p.length == 2 ? " " : "/",
                  p.bytes[1], static_cast<int>(p.key), p.grph_held ? " grph" : "",
                  p.ctrl_held ? " ctrl" : "");
    text += item;
  }
  return text.empty() ? "(none)" : text;
}

}  // namespace velumo::testing
