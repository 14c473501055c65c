#include "host/win32/win32_keys.hpp"

#include <windows.h>

#include <optional>
#include <string_view>

#include "services/keyboard/key_catalogue.hpp"
#include "windows/process/wide_text.hpp"

namespace velumo {
namespace {

struct EditingKeyName {
  unsigned virtual_key;
  EditingKey editing;
};

// The editing keys; the keypad's, with NumLock off, arrive as these virtual keys too (with it
// on they type digits as characters). Clear is the keypad's 5 without NumLock.
constexpr EditingKeyName EDITING_KEYS[] = {
    {VK_UP, EditingKey::cursor_up},     {VK_DOWN, EditingKey::cursor_down},
    {VK_LEFT, EditingKey::cursor_left}, {VK_RIGHT, EditingKey::cursor_right},
    {VK_HOME, EditingKey::home_clr},    {VK_CLEAR, EditingKey::home_clr},
    {VK_END, EditingKey::help},         {VK_HELP, EditingKey::help},
    {VK_PRIOR, EditingKey::roll_down},  {VK_NEXT, EditingKey::roll_up},
    {VK_INSERT, EditingKey::ins},       {VK_DELETE, EditingKey::del},
};

std::optional<EditingKey> editing_key(unsigned virtual_key) {
  for (const EditingKeyName& entry : EDITING_KEYS) {
    if (entry.virtual_key == virtual_key) return entry.editing;
  }
  return std::nullopt;
}

std::optional<ControlKey> control_key(unsigned virtual_key) {
  switch (virtual_key) {
    case VK_ESCAPE:
      return ControlKey::escape;
    case VK_RETURN:
      return ControlKey::enter;
    case VK_TAB:
      return ControlKey::tab;
    case VK_BACK:
      return ControlKey::back_space;
    default:
      return std::nullopt;
  }
}

std::optional<KeyPress> press_for_key(unsigned virtual_key, Win32Modifiers held_now) {
  const HeldKeys held{.shift = held_now.shift, .grph = held_now.alt, .ctrl = held_now.ctrl};
  if (const auto control = control_key(virtual_key)) return control_key_press(*control, held);
  if (virtual_key >= VK_F1 && virtual_key <= VK_F10) {
    return function_key_press(static_cast<int>(virtual_key - VK_F1) + 1, held);
  }
  if (const auto editing = editing_key(virtual_key)) return editing_key_press(*editing, held);
  // The letters' virtual keys are where a US keyboard has them on every layout, so Ctrl+C is
  // where people expect it.
  if (virtual_key >= 'A' && virtual_key <= 'Z') {
    return ctrl_letter_press(static_cast<char>(virtual_key - 'A' + 'a'), held);
  }
  return std::nullopt;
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
  character_keys_.presses(utf8, grph, out.presses);
}

}  // namespace velumo
