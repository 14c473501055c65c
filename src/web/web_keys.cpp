#include "web/web_keys.hpp"

#include <array>

#include "services/keyboard/key_catalogue.hpp"

namespace velumo {

namespace {

template <typename Named>
struct KeyName {
  std::string_view name;
  Named named;
};

constexpr std::array<KeyName<ControlKey>, 5> CONTROL_KEYS{{
    {"Escape", ControlKey::escape},
    {"Esc", ControlKey::escape},
    {"Enter", ControlKey::enter},
    {"Tab", ControlKey::tab},
    {"Backspace", ControlKey::back_space},
}};

constexpr std::array<KeyName<EditingKey>, 13> EDITING_KEYS{{
    {"ArrowUp", EditingKey::cursor_up},
    {"ArrowDown", EditingKey::cursor_down},
    {"ArrowLeft", EditingKey::cursor_left},
    {"ArrowRight", EditingKey::cursor_right},
    {"Home", EditingKey::home_clr},
    {"Clear", EditingKey::home_clr},
    {"End", EditingKey::help},
    {"Help", EditingKey::help},
    {"PageUp", EditingKey::roll_down},
    {"PageDown", EditingKey::roll_up},
    {"Insert", EditingKey::ins},
    {"Delete", EditingKey::del},
    {"Del", EditingKey::del},
}};

template <typename Named, std::size_t N>
std::optional<Named> named_in(const std::array<KeyName<Named>, N>& table, std::string_view name) {
  for (const KeyName<Named>& entry : table) {
    if (entry.name == name) return entry.named;
  }
  return std::nullopt;
}

// F1..F10 and beyond, by name.
std::optional<int> function_number(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F' || name[1] == '0') return std::nullopt;
  int number = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The letter of a key for Ctrl: the layout's, or where the layout has no Latin letters the one
// printed at that place on a US keyboard.
std::optional<char> control_letter(const BrowserKey& key) {
  if (key.key.size() == 1) {
    if (static_cast<unsigned char>(key.key[0]) < 0x80) return key.key[0];  // not a letter: none
  }
  if (key.code.size() == 4 && key.code.starts_with("Key") && key.code[3] >= 'A' &&
      key.code[3] <= 'Z') {
    return key.code[3];
  }
  return std::nullopt;
}

// A key the machine has by name, or Ctrl with a letter; nothing where the key is a character.
std::optional<KeyPress> named_press(const BrowserKey& key) {
  const HeldKeys held{.shift = key.shift, .grph = key.alt, .ctrl = key.ctrl};
  if (const auto control = named_in(CONTROL_KEYS, key.key)) {
    return control_key_press(*control, held);
  }
  if (const auto number = function_number(key.key)) {
    if (auto press = function_key_press(*number, held)) return press;
  }
  if (const auto editing = named_in(EDITING_KEYS, key.key)) {
    return editing_key_press(*editing, held);
  }
  if (const auto letter = control_letter(key)) return ctrl_letter_press(*letter, held);
  return std::nullopt;
}

}  // namespace

std::optional<KeyPress> WebKeyboard::press(const BrowserKey& key) {
  // An input method's keys are its own; what it commits arrives as text elsewhere.
  if (key.composing || key.key.empty()) return std::nullopt;
  if (auto press = named_press(key)) return press;
  // A printable key names itself by the one character it types; every other name (Shift, Dead,
  // Process, Unidentified, Pause, F11...) is longer than one character.
  return character_keys_.press(key.key, key.alt);
}

}  // namespace velumo
