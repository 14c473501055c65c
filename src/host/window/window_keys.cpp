#include "host/window/window_keys.hpp"

#include <optional>
#include <span>
#include <string_view>

#include "services/keyboard/keyboard.hpp"

namespace velumo {
namespace {

using Key = KeyPress::Key;
namespace codes = SPECIAL_KEY_CODES;

struct EditingKey {
  SDL_Keycode key;
  std::uint8_t code;
};

// The editing keys, whatever NumLock says.
constexpr EditingKey EDITING_KEYS[] = {
    {SDLK_UP, codes::CURSOR_UP},     {SDLK_DOWN, codes::CURSOR_DOWN},
    {SDLK_LEFT, codes::CURSOR_LEFT}, {SDLK_RIGHT, codes::CURSOR_RIGHT},
    {SDLK_HOME, codes::HOME_CLR},    {SDLK_CLEAR, codes::HOME_CLR},
    {SDLK_END, codes::HELP},         {SDLK_HELP, codes::HELP},
    {SDLK_PAGEUP, codes::ROLL_DOWN}, {SDLK_PAGEDOWN, codes::ROLL_UP},
    {SDLK_INSERT, codes::INS},       {SDLK_DELETE, codes::DEL},
};

// The keypad's when NumLock is off (with it on they type digits as text).
constexpr EditingKey KEYPAD_EDITING_KEYS[] = {
    {SDLK_KP_8, codes::CURSOR_UP},   {SDLK_KP_2, codes::CURSOR_DOWN},
    {SDLK_KP_4, codes::CURSOR_LEFT}, {SDLK_KP_6, codes::CURSOR_RIGHT},
    {SDLK_KP_7, codes::HOME_CLR},    {SDLK_KP_1, codes::HELP},
    {SDLK_KP_9, codes::ROLL_DOWN},   {SDLK_KP_3, codes::ROLL_UP},
    {SDLK_KP_0, codes::INS},         {SDLK_KP_PERIOD, codes::DEL},
};

std::optional<std::uint8_t> code_in(std::span<const EditingKey> table, SDL_Keycode key) {
  for (const EditingKey& entry : table) {
    if (entry.key == key) return entry.code;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> editing_code(SDL_Keycode key, bool num_lock) {
  if (const auto code = code_in(EDITING_KEYS, key)) return code;
  if (num_lock) return std::nullopt;
  return code_in(KEYPAD_EDITING_KEYS, key);
}

// The letter of a key for Ctrl: the layout's letter, or for a layout without Latin letters the
// one printed at that place on a US keyboard, so that Ctrl+C is where people expect it.
std::optional<int> control_letter(const SDL_Keysym& keysym) {
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return keysym.sym - SDLK_a;
  if (keysym.sym < 128) return std::nullopt;  // punctuation or a digit of a Latin layout
  if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z) {
    return keysym.scancode - SDL_SCANCODE_A;
  }
  return std::nullopt;
}

std::optional<KeyPress> press_for_key(const SDL_Keysym& keysym) {
  const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  std::optional<KeyPress> press;
  switch (keysym.sym) {
    case SDLK_ESCAPE:
      press = KeyPress::single(27, Key::escape);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      press = KeyPress::single(13, Key::enter);
      break;
    case SDLK_TAB:
      press = KeyPress::single(9, Key::tab);
      break;
    case SDLK_BACKSPACE:
      press = KeyPress::single(8, Key::back_space);
      break;
    default:
      break;
  }
  if (!press && keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F10) {
    const std::uint8_t base = shift ? codes::SHIFT_F1 : codes::F1;
    press =
        KeyPress::pair(0, static_cast<std::uint8_t>(base + (keysym.sym - SDLK_F1)), Key::ordinary);
  }
  if (!press) {
    if (const auto code = editing_code(keysym.sym, (keysym.mod & KMOD_NUM) != 0)) {
      press = KeyPress::pair(0, *code, Key::editing);
    }
  }
  // Ctrl with Alt is AltGr on some systems, which types text instead.
  if (!press && ctrl && !(keysym.mod & KMOD_ALT)) {
    if (const auto letter = control_letter(keysym)) {
      press = KeyPress::single(static_cast<std::uint8_t>(1 + *letter), Key::ordinary);
    }
  }
  // GRPH and CTRL go along as they are: which combinations the poll drops is the keyboard
  // routine's business, as on the machine.
  if (press) {
    press->grph_held = (keysym.mod & KMOD_ALT) != 0;
    press->ctrl_held = ctrl;
  }
  return press;
}

// The length of the UTF-8 character that starts with `lead`; 0 for a byte that starts none.
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

void WindowKeyboard::handle(const SDL_Event& event, Uint16 modifiers, WindowKeyOutcome& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
      key_down(event.key, out);
      break;
    case SDL_TEXTINPUT:
      composing_ = false;
      text(event.text.text, modifiers, out);
      break;
    case SDL_TEXTEDITING:
      composing_ = event.edit.text[0] != '\0';
      break;
    case SDL_WINDOWEVENT:
      // An input method that loses the window may never say that its composition ended.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) composing_ = false;
      break;
    default:
      break;
  }
}

void WindowKeyboard::key_down(const SDL_KeyboardEvent& key, WindowKeyOutcome& out) {
  if (composing_) return;
  const SDL_Keysym& keysym = key.keysym;
  const bool alt = (keysym.mod & KMOD_ALT) != 0;
  const bool enter = keysym.sym == SDLK_RETURN || keysym.sym == SDLK_KP_ENTER;
  // GRPH+RETURN is a key the poll drops, so Alt+Enter can be the window's without taking
  // anything from the program. Held down, these keys act once.
  if (keysym.sym == SDLK_F11 || (alt && enter)) {
    if (!key.repeat) out.commands.push_back(WindowCommand::toggle_fullscreen);
    return;
  }
  if (keysym.sym == SDLK_F12) {
    if (!key.repeat) out.commands.push_back(WindowCommand::save_screenshot);
    return;
  }
  // STOP is taken by the machine's own handler, which only notes it: it never enters the buffer.
  if (keysym.sym == SDLK_PAUSE) return;
  if (const auto press = press_for_key(keysym)) out.presses.push_back(*press);
}

void WindowKeyboard::text(const char* utf8, Uint16 modifiers, WindowKeyOutcome& out) {
  const std::string_view all(utf8);
  const bool grph = (modifiers & KMOD_ALT) != 0;
  // Where a system types the letter of Ctrl+letter as text too, the key event has given it as
  // a control code already. Ctrl with Alt is AltGr on some systems, which types real text.
  if ((modifiers & KMOD_CTRL) && !grph && all.size() == 1 &&
      ((all[0] >= 'a' && all[0] <= 'z') || (all[0] >= 'A' && all[0] <= 'Z'))) {
    return;
  }
  std::size_t at = 0;
  while (at < all.size()) {
    std::size_t length = utf8_length(static_cast<unsigned char>(all[at]));
    if (length == 0 || at + length > all.size() || !is_valid_utf8(all.substr(at, length))) {
      ++at;  // a broken byte is skipped alone, so that the characters after it still count
      continue;
    }
    const std::string_view character = all.substr(at, length);
    at += length;
    const ShiftJisEncoding encoded = to_shift_jis_.convert(character);
    if (encoded.unconvertible) continue;  // no such character on the machine
    const std::string& bytes = encoded.bytes;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    KeyPress press;
    if (bytes.size() == 1) {
      // Control characters come from key events; text never carries them.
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
