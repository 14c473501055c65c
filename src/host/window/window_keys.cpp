#include "host/window/window_keys.hpp"

#include <optional>
#include <span>
#include <string_view>

#include "services/keyboard/key_catalogue.hpp"

namespace velumo {
namespace {

struct EditingKeyName {
  SDL_Keycode key;
  EditingKey editing;
};

// The editing keys, whatever NumLock says.
constexpr EditingKeyName EDITING_KEYS[] = {
    {SDLK_UP, EditingKey::cursor_up},     {SDLK_DOWN, EditingKey::cursor_down},
    {SDLK_LEFT, EditingKey::cursor_left}, {SDLK_RIGHT, EditingKey::cursor_right},
    {SDLK_HOME, EditingKey::home_clr},    {SDLK_CLEAR, EditingKey::home_clr},
    {SDLK_END, EditingKey::help},         {SDLK_HELP, EditingKey::help},
    {SDLK_PAGEUP, EditingKey::roll_down}, {SDLK_PAGEDOWN, EditingKey::roll_up},
    {SDLK_INSERT, EditingKey::ins},       {SDLK_DELETE, EditingKey::del},
};

// The keypad's when NumLock is off (with it on they type digits as text).
constexpr EditingKeyName KEYPAD_EDITING_KEYS[] = {
    {SDLK_KP_8, EditingKey::cursor_up},   {SDLK_KP_2, EditingKey::cursor_down},
    {SDLK_KP_4, EditingKey::cursor_left}, {SDLK_KP_6, EditingKey::cursor_right},
    {SDLK_KP_7, EditingKey::home_clr},    {SDLK_KP_1, EditingKey::help},
    {SDLK_KP_9, EditingKey::roll_down},   {SDLK_KP_3, EditingKey::roll_up},
    {SDLK_KP_0, EditingKey::ins},         {SDLK_KP_PERIOD, EditingKey::del},
};

std::optional<EditingKey> editing_in(std::span<const EditingKeyName> table, SDL_Keycode key) {
  for (const EditingKeyName& entry : table) {
    if (entry.key == key) return entry.editing;
  }
  return std::nullopt;
}

std::optional<EditingKey> editing_key(SDL_Keycode key, bool num_lock) {
  if (const auto editing = editing_in(EDITING_KEYS, key)) return editing;
  if (num_lock) return std::nullopt;
  return editing_in(KEYPAD_EDITING_KEYS, key);
}

std::optional<ControlKey> control_key(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return ControlKey::escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return ControlKey::enter;
    case SDLK_TAB:
      return ControlKey::tab;
    case SDLK_BACKSPACE:
      return ControlKey::back_space;
    default:
      return std::nullopt;
  }
}

// The letter of a key for Ctrl: the layout's letter, or for a layout without Latin letters the
// one printed at that place on a US keyboard, so that Ctrl+C is where people expect it.
std::optional<char> control_letter(const SDL_Keysym& keysym) {
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    return static_cast<char>('a' + (keysym.sym - SDLK_a));
  }
  if (keysym.sym < 128) return std::nullopt;  // punctuation or a digit of a Latin layout
  if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z) {
    return static_cast<char>('a' + (keysym.scancode - SDL_SCANCODE_A));
  }
  return std::nullopt;
}

std::optional<KeyPress> press_for_key(const SDL_Keysym& keysym) {
  const HeldKeys held{.shift = (keysym.mod & KMOD_SHIFT) != 0,
                      .grph = (keysym.mod & KMOD_ALT) != 0,
                      .ctrl = (keysym.mod & KMOD_CTRL) != 0};
  if (const auto control = control_key(keysym.sym)) return control_key_press(*control, held);
  if (keysym.sym >= SDLK_F1 && keysym.sym <= SDLK_F10) {
    return function_key_press(static_cast<int>(keysym.sym - SDLK_F1) + 1, held);
  }
  if (const auto editing = editing_key(keysym.sym, (keysym.mod & KMOD_NUM) != 0)) {
    return editing_key_press(*editing, held);
  }
  if (const auto letter = control_letter(keysym)) return ctrl_letter_press(*letter, held);
  return std::nullopt;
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
  character_keys_.presses(all, grph, out.presses);
}

}  // namespace velumo
