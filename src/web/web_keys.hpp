// The page's keyboard: a browser's keydown (its key and code, and the modifiers held) as the
// machine's key press.
//
// A browser names every key it reports: a printable key by the text it types (in the layout and
// with Shift as they are), any other by a name ("Enter", "ArrowUp", "F1"). Keys an input method is
// composing with, dead keys and modifiers alone type nothing. Keys sit where the window has them:
// GRPH is Alt, STOP is Pause, HELP is End, HOME/CLR is Home, ROLL UP is Page Down and ROLL DOWN is
// Page Up. F11 and Alt+Enter are the page's (full screen) and never arrive here.
#pragma once

#include <optional>
#include <string_view>

#include "services/keyboard/key_catalogue.hpp"

namespace velumo {

struct BrowserKey {
  std::string_view key;   // KeyboardEvent.key
  std::string_view code;  // KeyboardEvent.code: the key's place, whatever the layout
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool composing = false;  // KeyboardEvent.isComposing
};

class WebKeyboard {
 public:
  // Throws std::runtime_error when CP932 cannot be had.
  WebKeyboard() = default;
  // The press a keydown makes, if any.
  std::optional<KeyPress> press(const BrowserKey& key);

 private:
  CharacterKeys character_keys_;
};

}  // namespace velumo
