// The Win32 window's keyboard: virtual keys, typed characters and the input method's results
// turned into the machine's key presses, and the few keys the window keeps for itself.
//
// Windows reports a key that types something twice: WM_KEYDOWN, then WM_CHAR with what it
// typed. As in the SDL window, every key that types text counts by its character only, and a key
// event counts only for keys that type nothing (control keys, Ctrl with a letter, function and
// editing keys), so that no key arrives twice. An input method's text arrives whole, as
// WM_IME_COMPOSITION with its result string; the keys typed while it composes are its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/keyboard/key_catalogue.hpp"
#include "services/keyboard/key_press.hpp"

namespace velumo {

// What the window does itself; the program never sees these keys.
enum class Win32Command : std::uint8_t {
  toggle_fullscreen,  // Alt+Enter, F11
  save_screenshot,    // F12
};

struct Win32KeyOutcome {
  std::vector<KeyPress> presses;  // in the order typed
  std::vector<Win32Command> commands;
};

// The modifiers held when a key arrived (GetKeyState at that message).
struct Win32Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
};

class Win32Keyboard {
 public:
  // WM_KEYDOWN and WM_SYSKEYDOWN: `repeat` when the key was already down (bit 30 of lParam).
  void key_down(unsigned virtual_key, bool repeat, Win32Modifiers held, Win32KeyOutcome& out);
  // WM_CHAR and WM_SYSCHAR: one UTF-16 unit; a surrogate pair arrives as two.
  void character(char16_t unit, Win32Modifiers held, Win32KeyOutcome& out);
  // The input method's committed text (WM_IME_COMPOSITION with GCS_RESULTSTR).
  void committed_text(const std::u16string& text, Win32KeyOutcome& out);
  // WM_IME_STARTCOMPOSITION and WM_IME_ENDCOMPOSITION, and the focus lost (an input method that
  // loses the window may never say that its composition ended).
  void set_composing(bool composing) { composing_ = composing; }

 private:
  void text(const std::u16string& utf16, bool grph, Win32KeyOutcome& out);

  CharacterKeys character_keys_;
  bool composing_ = false;
  char16_t high_surrogate_ = 0;  // the first half of a character typed as a pair
};

}  // namespace velumo
