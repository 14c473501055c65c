// The named keys (support/named_keys) as the Win32 window receives them: WM_KEYDOWN with its
// virtual key, WM_CHAR with the UTF-16 units typed, an input method's committed text, each with
// the modifiers GetKeyState gives at that message, run through Win32Keyboard. A key is spelt the
// way Windows sends it, key and character both where both arrive, so that a key counted twice
// shows here too. A key Windows cannot give the window keeps an empty column, saying why.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/win32/win32_keys.hpp"
#include "support/key_presses.hpp"
#include "support/named_keys.hpp"

namespace velumo::testing {
namespace {

struct Win32Message {
  enum class Kind { key_down, character, committed_text } kind;
  unsigned virtual_key = 0;
  std::u16string units;  // WM_CHAR, one message a unit; or the input method's result
  Win32Modifiers held{};
};

Win32Message key(unsigned virtual_key, Win32Modifiers held = {}) {
  return {
      .kind = Win32Message::Kind::key_down, .virtual_key = virtual_key, .units = {}, .held = held};
}
Win32Message typed(std::u16string units, Win32Modifiers held = {}) {
  return {.kind = Win32Message::Kind::character, .units = std::move(units), .held = held};
}
Win32Message committed(std::u16string text) {
  return {.kind = Win32Message::Kind::committed_text, .units = std::move(text), .held = {}};
}

constexpr Win32Modifiers SHIFT{.shift = true};
constexpr Win32Modifiers CTRL{.ctrl = true};
constexpr Win32Modifiers ALT{.alt = true};
constexpr Win32Modifiers CTRL_SHIFT{.shift = true, .ctrl = true};

struct Win32Spelling {
  const char* name;  // of a key in support/named_keys
  std::optional<std::vector<Win32Message>> messages = std::nullopt;
};

std::vector<Win32Spelling> spellings() {
  return {
      {"escape", {{key(VK_ESCAPE), typed(u"\x1B")}}},
      {"shift_escape", {{key(VK_ESCAPE, SHIFT), typed(u"\x1B", SHIFT)}}},
      {"grph_escape", {{key(VK_ESCAPE, ALT)}}},
      {"return", {{key(VK_RETURN), typed(u"\r")}}},
      {"keypad_enter", {{key(VK_RETURN), typed(u"\r")}}},  // the same key, extended
      {"grph_return"},  // Alt+Enter is the window's own (full screen)
      {"ctrl_return", {{key(VK_RETURN, CTRL), typed(u"\n", CTRL)}}},
      {"tab", {{key(VK_TAB), typed(u"\t")}}},
      {"shift_tab", {{key(VK_TAB, SHIFT), typed(u"\t", SHIFT)}}},
      {"grph_tab"},  // Alt+Tab is the system's: the window never sees it
      {"back_space", {{key(VK_BACK), typed(u"\b")}}},
      {"grph_back_space", {{key(VK_BACK, ALT), typed(u"\b", ALT)}}},

      {"ctrl_a", {{key('A', CTRL), typed(u"\x01", CTRL)}}},
      {"ctrl_c", {{key('C', CTRL), typed(u"\x03", CTRL)}}},
      {"ctrl_z", {{key('Z', CTRL), typed(u"\x1A", CTRL)}}},
      {"ctrl_shift_c", {{key('C', CTRL_SHIFT), typed(u"\x03", CTRL_SHIFT)}}},
      // A layout without Latin letters keeps the letters' virtual keys where a US keyboard has
      // them.
      {"ctrl_letter_of_a_cyrillic_layout", {{key('C', CTRL), typed(u"\x03", CTRL)}}},
      // Windows gives AltGr as Ctrl+Alt on every layout, and the window types its text without
      // GRPH (Ctrl+Alt is no GRPH chord there), so the window cannot give this key.
      {"altgr_text_with_ctrl_held"},
      // Ctrl with a digit types no character on Windows.
      {"ctrl_digit"},

      {"f1", {{key(VK_F1)}}},
      {"f5", {{key(VK_F5)}}},
      {"f10", {{key(VK_F10)}}},
      {"shift_f1", {{key(VK_F1, SHIFT)}}},
      {"shift_f10", {{key(VK_F10, SHIFT)}}},
      {"ctrl_f3", {{key(VK_F3, CTRL)}}},
      {"grph_f1", {{key(VK_F1, ALT)}}},
      {"function_keys_the_machine_lacks", {{key(VK_F13), key(VK_F15)}}},

      {"cursor_up", {{key(VK_UP)}}},
      {"cursor_down", {{key(VK_DOWN)}}},
      {"cursor_left", {{key(VK_LEFT)}}},
      {"cursor_right", {{key(VK_RIGHT)}}},
      {"home_is_home_clr", {{key(VK_HOME)}}},
      {"shift_home_clr", {{key(VK_HOME, SHIFT)}}},
      {"end_is_help", {{key(VK_END)}}},
      {"page_up_is_roll_down", {{key(VK_PRIOR)}}},
      {"page_down_is_roll_up", {{key(VK_NEXT)}}},
      {"insert", {{key(VK_INSERT)}}},
      {"delete", {{key(VK_DELETE)}}},
      {"ctrl_cursor_up", {{key(VK_UP, CTRL)}}},
      {"grph_cursor_left", {{key(VK_LEFT, ALT)}}},
      {"ctrl_roll_up", {{key(VK_NEXT, CTRL)}}},
      {"grph_help", {{key(VK_END, ALT)}}},
      {"ctrl_delete", {{key(VK_DELETE, CTRL)}}},
      // Without NumLock the keypad sends the editing keys' own virtual keys.
      {"keypad_up_without_num_lock", {{key(VK_UP)}}},
      {"keypad_delete_without_num_lock", {{key(VK_DELETE)}}},
      {"keypad_roll_up_without_num_lock", {{key(VK_NEXT)}}},

      {"letter", {{key('Q'), typed(u"q")}}},
      {"shifted_letter", {{key('Q', SHIFT), typed(u"Q", SHIFT)}}},
      {"digit", {{key('1'), typed(u"1")}}},
      {"space", {{key(VK_SPACE), typed(u" ")}}},
      {"backslash_is_the_machines_0x5c", {{key(VK_OEM_5), typed(u"\\")}}},
      {"grph_letter", {{key('X', ALT), typed(u"x", ALT)}}},  // WM_SYSKEYDOWN, WM_SYSCHAR
      {"hiragana", {{typed(u"あ")}}},                        // kana input, no input method
      {"kanji", {{key(VK_PROCESSKEY), committed(u"日")}}},
      {"half_width_katakana", {{typed(u"ｱ")}}},
      {"grph_double_byte", {{typed(u"あ", ALT)}}},
      {"character_the_machine_lacks", {{typed(u"\U0001F600")}}},  // a surrogate pair

      {"stop", {{key(VK_PAUSE)}}},
      {"ctrl_stop", {{key(VK_CANCEL, CTRL)}}},  // Ctrl+Pause is VK_CANCEL
      {"modifiers_alone", {{key(VK_SHIFT, SHIFT), key(VK_CONTROL, CTRL), key(VK_MENU, ALT)}}},
      {"keys_the_machine_lacks", {{key(VK_SNAPSHOT), key(VK_LWIN)}}},
  };
}

std::vector<KeyPress> received_by_window(const std::vector<Win32Message>& messages) {
  Win32Keyboard keyboard;
  Win32KeyOutcome out;
  for (const Win32Message& message : messages) {
    switch (message.kind) {
      case Win32Message::Kind::key_down:
        keyboard.key_down(message.virtual_key, false, message.held, out);
        break;
      case Win32Message::Kind::character:
        for (const char16_t unit : message.units) keyboard.character(unit, message.held, out);
        break;
      case Win32Message::Kind::committed_text:
        keyboard.set_composing(true);
        keyboard.committed_text(message.units, out);
        break;
    }
  }
  EXPECT_TRUE(out.commands.empty()) << "a key the window kept for itself";
  return out.presses;
}

TEST(Win32Keys, TheWindowGivesANamedKeyItsOnePress) {
  for (const Win32Spelling& spelt : spellings()) {
    SCOPED_TRACE(spelt.name);
    const std::string expected = describe(presses_of_named_key(spelt.name));
    if (spelt.messages) {
      EXPECT_EQ(describe(received_by_window(*spelt.messages)), expected);
    }
  }
}

// Every named key has its row here, so that a key added to the table is tried on Windows too, or
// said to be one Windows cannot give.
TEST(Win32Keys, EveryNamedKeyHasARow) {
  const std::vector<Win32Spelling> all = spellings();
  for (const NamedKey& named : named_keys()) {
    const bool listed = std::any_of(all.begin(), all.end(), [&](const Win32Spelling& row) {
      return std::string_view(row.name) == named.name;
    });
    EXPECT_TRUE(listed) << named.name;
  }
}

}  // namespace
}  // namespace velumo::testing
