#include "host/win32/win32_keys.hpp"

#include <windows.h>

#include <optional>
#include <span>
#include <string_view>

#include "services/keyboard/keyboard.hpp"
#include "windows/process/wide_text.hpp"

namespace velumo {
namespace {

using Key = KeyPress::Key;
namespace codes = SPECIAL_KEY_CODES;

struct EditingKey {
  unsigned virtual_key;
  std::uint8_t code;
};

// The editing keys; the keypad's, with NumLock off, arrive as these virtual keys too (with it
// on they type digits as characters). Clear is the keypad's 5 without NumLock.
constexpr EditingKey EDITING_KEYS[] = {
    {VK_UP, codes::CURSOR_UP},       {VK_DOWN, codes::CURSOR_DOWN}, {VK_LEFT, codes::CURSOR_LEFT},
    {VK_RIGHT, codes::CURSOR_RIGHT}, {VK_HOME, codes::HOME_CLR},    {VK_CLEAR, codes::HOME_CLR},
    {VK_END, codes::HELP},           {VK_HELP, codes::HELP},        {VK_PRIOR, codes::ROLL_DOWN},
    {VK_NEXT, codes::ROLL_UP},       {VK_INSERT, codes::INS},       {VK_DELETE, codes::DEL},
};

std::optional<std::uint8_t> editing_code(unsigned virtual_key) {
  for (const EditingKey& entry : EDITING_KEYS) {
    if (entry.virtual_key == virtual_key) return entry.code;
  }
  return std::nullopt;
}

std::optional<KeyPress> press_for_key(unsigned virtual_key, Win32Modifiers held) {
  std::optional<KeyPress> press;
  switch (virtual_key) {
    case VK_ESCAPE:
      press = KeyPress::single(27, Key::escape);
      break;
    case VK_RETURN:
      press = KeyPress::single(13, Key::enter);
      break;
    case VK_TAB:
      press = KeyPress::single(9, Key::tab);
      break;
    case VK_BACK:
      press = KeyPress::single(8, Key::back_space);
      break;
    default:
      break;
  }
  if (!press && virtual_key >= VK_F1 && virtual_key <= VK_F10) {
    const std::uint8_t base = held.shift ? codes::SHIFT_F1 : codes::F1;
    press =
        KeyPress::pair(0, static_cast<std::uint8_t>(base + (virtual_key - VK_F1)), Key::ordinary);
  }
  if (!press) {
    if (const auto code = editing_code(virtual_key)) press = KeyPress::pair(0, *code, Key::editing);
  }
  // The letters' virtual keys are where a US keyboard has them on every layout, so Ctrl+C is
  // where people expect it. Ctrl with Alt is AltGr, which types text instead.
  if (!press && held.ctrl && !held.alt && virtual_key >= 'A' && virtual_key <= 'Z') {
    press = KeyPress::single(static_cast<std::uint8_t>(1 + (virtual_key - 'A')), Key::ordinary);
  }
  // GRPH and CTRL go along as they are: which combinations the poll drops is the keyboard
  // routine's business, as on the machine.
  if (press) {
    press->grph_held = held.alt;
    press->ctrl_held = held.ctrl;
  }
  return press;
}

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void Win32Keyboard::key_down(unsigned virtual_key, bool repeat, Win32Modifiers held,
                             Win32KeyOutcome& out) {
  if (composing_ || virtual_key == VK_PROCESSKEY) return;  // the input method's own keys
  // GRPH+RETURN is a key the poll drops, so Alt+Enter can be the window's without taking
  // anything from the program. Held down, these keys act once.
  if (virtual_key == VK_F11 || (held.alt && virtual_key == VK_RETURN)) {
    if (!repeat) out.commands.push_back(Win32Command::toggle_fullscreen);
    return;
  }
  if (virtual_key == VK_F12) {
    if (!repeat) out.commands.push_back(Win32Command::save_screenshot);
    return;
  }
  // STOP is taken by the machine's own handler, which only notes it: it never enters the buffer.
  if (virtual_key == VK_PAUSE || virtual_key == VK_CANCEL) return;
  if (const auto press = press_for_key(virtual_key, held)) out.presses.push_back(*press);
}

void Win32Keyboard::character(char16_t unit, Win32Modifiers held, Win32KeyOutcome& out) {
  if (composing_) return;
  if (is_high_surrogate(unit)) {
    high_surrogate_ = unit;
    return;
  }
  std::u16string typed;
  if (is_low_surrogate(unit)) {
    if (high_surrogate_ == 0) return;  // half a character: nothing the machine could show
    typed = {high_surrogate_, unit};
  } else {
    typed = {unit};
  }
  high_surrogate_ = 0;
  // Control characters come from key events (Ctrl+C types 3 here too, and Escape 27).
  if (typed.size() == 1 && (unit < 0x20 || unit == 0x7F)) return;
  text(typed, held.alt && !held.ctrl, out);
}

void Win32Keyboard::committed_text(const std::u16string& committed, Win32KeyOutcome& out) {
  composing_ = false;
  text(committed, false, out);
}

void Win32Keyboard::text(const std::u16string& utf16, bool grph, Win32KeyOutcome& out) {
  std::string utf8;
  // A lone surrogate is no character the machine could show.
  if (!utf8_of_wide({reinterpret_cast<const wchar_t*>(utf16.data()), utf16.size()}, utf8)) return;
  std::string_view rest(utf8);
  while (!rest.empty()) {
    const Utf8Front front = utf8_front(rest);
    if (front.length == 0) {
      rest.remove_prefix(1);  // a broken byte is skipped alone
      continue;
    }
    const std::string_view character = rest.substr(0, front.length);
    rest.remove_prefix(front.length);
    const ShiftJisEncoding encoded = to_shift_jis_.convert(character);
    if (encoded.unconvertible) continue;  // no such character on the machine
    const std::string& bytes = encoded.bytes;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    KeyPress press;
    if (bytes.size() == 1) {
      if (byte(0) < 0x20 || byte(0) == 0x7F) continue;
      press = KeyPress::single(byte(0), Key::ordinary);
    } else if (bytes.size() == 2) {
      press = KeyPress::pair(byte(0), byte(1), Key::ordinary);
    } else {
      continue;
    }
    press.grph_held = grph;
    out.presses.push_back(press);
  }
}

}  // namespace velumo
