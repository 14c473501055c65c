// The window's keyboard: SDL key and text events turned into the machine's key presses, and the
// few keys the window keeps for itself.
//
// SDL reports a key that types something twice: once as a key event and once as text. Text is
// what layouts, Shift and input methods are made for, so every key that gives text is taken from
// the text event only, and a key event counts only for keys that type nothing: the control keys,
// Ctrl with a letter, function and editing keys. That way no key arrives twice.
//
// PC-9801 keys sit where emulators usually put them: GRPH is Alt, STOP is Pause/Break, HELP is
// End, HOME/CLR is Home, ROLL UP is Page Down and ROLL DOWN is Page Up.
#pragma once

#include <SDL.h>

#include <vector>

#include "services/keyboard/key_catalogue.hpp"

namespace velumo {

// What the window does itself; the program never sees these keys.
enum class WindowCommand : std::uint8_t {
  toggle_fullscreen,  // Alt+Enter, F11
  save_screenshot,    // F12
};

struct WindowKeyOutcome {
  std::vector<KeyPress> presses;  // in the order typed
  std::vector<WindowCommand> commands;
};

class WindowKeyboard {
 public:
  // Throws std::runtime_error when iconv cannot convert UTF-8 to CP932.
  WindowKeyboard() = default;

  // Takes SDL_KEYDOWN, SDL_TEXTINPUT, SDL_TEXTEDITING and window focus events; others are
  // ignored. The
  // modifiers are those held when the event arrived (text events carry none of their own).
  void handle(const SDL_Event& event, Uint16 modifiers, WindowKeyOutcome& out);

 private:
  void key_down(const SDL_KeyboardEvent& key, WindowKeyOutcome& out);
  void text(const char* utf8, Uint16 modifiers, WindowKeyOutcome& out);

  CharacterKeys character_keys_;
  // An input method is building a text: the keys typed meanwhile (Space to convert, RETURN to
  // commit, BS, ESC, cursor keys) are its own, and only the text it commits counts.
  bool composing_ = false;
};

}  // namespace velumo
