// The PC-9801 keyboard's keys and the key press each one gives: the one place that says what a
// key is on the machine.
//
// Every frontend meets keys in its own spelling (SDL keycodes, a terminal's bytes and escape
// sequences, a browser's key names, Win32 virtual keys and WM_CHAR) and keeps only the table from
// that spelling to the names here: a control key, an editing key, a function key by its number,
// Ctrl with a letter, or a character the keyboard types. What press each of those makes, with
// which flags, is decided here alone, so that every frontend gives the machine the same presses.
//
// GRPH and CTRL go along as the frontend saw them: which combinations the poll drops is the
// keyboard routine's business, as on the machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "services/keyboard/key_press.hpp"
#include "services/text/shift_jis.hpp"

namespace velumo {

// The modifier keys held with a key, as the frontend knows them. GRPH is the host's Alt (and
// Meta where a terminal tells them apart).
struct HeldKeys {
  bool shift = false;
  bool grph = false;
  bool ctrl = false;
};

// The keys whose text is one control code.
enum class ControlKey : std::uint8_t { escape, back_space, tab, enter };

// The keys whose text is 0 and a code: cursor keys, ROLL UP, ROLL DOWN, INS, DEL, HOME/CLR, HELP.
enum class EditingKey : std::uint8_t {
  cursor_up,
  cursor_down,
  cursor_left,
  cursor_right,
  home_clr,
  help,
  roll_up,
  roll_down,
  ins,
  del,
};

// The machine has ten function keys.
inline constexpr int FUNCTION_KEY_COUNT = 10;

// ESC, BS, TAB or RETURN; SHIFT does not change them.
KeyPress control_key_press(ControlKey key, HeldKeys held);

// An editing key; SHIFT does not change it.
KeyPress editing_key_press(EditingKey key, HeldKeys held);

// F1..F10 (`number` 1..10), SHIFT choosing the second set of codes; nothing for any other number
// (F11 and above are keys the machine does not have).
std::optional<KeyPress> function_key_press(int number, HeldKeys held);

// Ctrl with a Latin letter ('a'..'z' or 'A'..'Z'): the letter's control code, 1..26. Nothing for
// anything else, without Ctrl, or with Ctrl and GRPH together: Ctrl with Alt is AltGr on some
// systems, which types text instead.
std::optional<KeyPress> ctrl_letter_press(char letter, HeldKeys held);

// A one-byte key text as it stands: a character of the machine's set, or a control code for a
// frontend that receives codes (a terminal sends Ctrl+C as the byte 3).
KeyPress code_press(std::uint8_t code, HeldKeys held);

// Characters the keyboard types, given in UTF-8 as hosts deliver text, in Shift-JIS as the
// machine reads them: a character CP932 has no code for is no key of the machine. Text carries
// GRPH only; CTRL with a character is Ctrl with a letter, or the host's own.
class CharacterKeys {
 public:
  // Throws std::runtime_error when CP932 cannot be had.
  CharacterKeys() = default;

  // The press of `utf8`, which must be exactly one whole character; nothing for anything else,
  // for a character the machine does not have, and for a control character (those are control
  // keys and Ctrl letters, never text).
  std::optional<KeyPress> press(std::string_view utf8, bool grph);

  // The presses of a text a host delivers at once (a text event, an input method's result), in
  // order. A broken byte is skipped alone, so that the characters after it still count.
  void presses(std::string_view utf8, bool grph, std::vector<KeyPress>& out);

 private:
  Utf8ToShiftJis to_shift_jis_;
};

}  // namespace velumo
