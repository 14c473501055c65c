#include "web/web_keys.hpp"

#include <array>

#include "services/keyboard/keyboard.hpp"

namespace velumo {

namespace {

using Key = KeyPress::Key;
namespace codes = SPECIAL_KEY_CODES;

struct NamedKey {
  std::string_view name;
  std::uint8_t code;
};

constexpr std::array<NamedKey, 13> EDITING_KEYS{{
    {"ArrowUp", codes::CURSOR_UP},
    {"ArrowDown", codes::CURSOR_DOWN},
    {"ArrowLeft", codes::CURSOR_LEFT},
    {"ArrowRight", codes::CURSOR_RIGHT},
    {"Home", codes::HOME_CLR},
    {"Clear", codes::HOME_CLR},
    {"End", codes::HELP},
    {"Help", codes::HELP},
    {"PageUp", codes::ROLL_DOWN},
    {"PageDown", codes::ROLL_UP},
    {"Insert", codes::INS},
    {"Delete", codes::DEL},
    {"Del", codes::DEL},
}};

std::optional<KeyPress> control_key(std::string_view name) {
  if (name == "Escape" || name == "Esc") return KeyPress::single(27, Key::escape);
  if (name == "Enter") return KeyPress::single(13, Key::enter);
  if (name == "Tab") return KeyPress::single(9, Key::tab);
  if (name == "Backspace") return KeyPress::single(8, Key::back_space);
  return std::nullopt;
}

// F1..F10, by name.
std::optional<int> function_number(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
  int number = 0;
  for (const char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 10 || name[1] == '0') return std::nullopt;
  return number;
}

// The letter of a key for Ctrl: the layout's, or where the layout has no Latin letters the one
// printed at that place on a US keyboard.
std::optional<int> control_letter(const BrowserKey& key) {
  if (key.key.size() == 1) {
    const char c = key.key[0];
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (static_cast<unsigned char>(c) < 0x80) return std::nullopt;  // a digit or punctuation
  }
  if (key.code.size() == 4 && key.code.starts_with("Key") && key.code[3] >= 'A' &&
      key.code[3] <= 'Z') {
    return key.code[3] - 'A';
  }
  return std::nullopt;
}

std::optional<KeyPress> named_press(const BrowserKey& key) {
  if (auto press = control_key(key.key)) return press;
  if (const auto number = function_number(key.key)) {
    const std::uint8_t base = key.shift ? codes::SHIFT_F1 : codes::F1;
    return KeyPress::pair(0, static_cast<std::uint8_t>(base + *number - 1), Key::ordinary);
  }
  for (const NamedKey& editing : EDITING_KEYS) {
    if (editing.name == key.key) return KeyPress::pair(0, editing.code, Key::editing);
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyPress> WebKeyboard::press(const BrowserKey& key) {
  // An input method's keys are its own; what it commits arrives as text elsewhere.
  if (key.composing || key.key.empty()) return std::nullopt;
  std::optional<KeyPress> press = named_press(key);
  // Ctrl with Alt is AltGr on some systems, which types text instead.
  if (!press && key.ctrl && !key.alt) {
    if (const auto letter = control_letter(key)) {
      press = KeyPress::single(static_cast<std::uint8_t>(1 + *letter), Key::ordinary);
    }
  }
  // GRPH and CTRL go along as they are: which combinations the poll drops is the keyboard
  // routine's business, as on the machine. Text carries GRPH only, as in the window.
  if (press) {
    press->grph_held = key.alt;
    press->ctrl_held = key.ctrl;
  } else {
    press = text_press(key.key);
    if (press) press->grph_held = key.alt;
  }
  return press;
}

std::optional<KeyPress> WebKeyboard::text_press(std::string_view text) {
  // A printable key names itself by the one character it types; every other name (Shift, Dead,
  // Process, Unidentified, Pause, F11...) is longer than one character.
  const Utf8Front front = utf8_front(text);
  if (front.length == 0 || front.length != text.size()) return std::nullopt;
  const ShiftJisEncoding encoded = to_shift_jis_.convert(text);
  if (encoded.unconvertible) return std::nullopt;  // no such character on the machine
  const std::string& bytes = encoded.bytes;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  if (bytes.size() == 1) {
    if (byte(0) < 0x20 || byte(0) == 0x7F) return std::nullopt;  // control codes come by name
    return KeyPress::single(byte(0), Key::ordinary);
  }
  if (bytes.size() == 2) return KeyPress::pair(byte(0), byte(1), Key::ordinary);
  return std::nullopt;
}

}  // namespace velumo
