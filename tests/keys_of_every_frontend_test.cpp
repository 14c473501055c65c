// The PC-9801 keys by name (support/named_keys, with the presses each must give), and how each
// frontend here spells them (SDL events in the window, bytes from a terminal, a browser's keydown;
// the Win32 window's spellings are in tests/windows/win32_keys_test.cpp). Every spelling goes
// through its frontend's real decoder, so that no frontend can drift from the others. A frontend
// that cannot spell a key leaves its column empty; what only one frontend has (an input method,
// split sequences, the window's own keys) is tested beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_key_decoder.hpp"
#include "host/window/window_keys.hpp"
#include "support/key_presses.hpp"
#include "support/named_keys.hpp"
#include "web/web_keys.hpp"

namespace velumo::testing {
namespace {

SDL_Event key_down(SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                   SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

// The events SDL sends for the key, and the modifiers held while its text events arrive (they
// carry none of their own).
struct WindowTyping {
  std::vector<SDL_Event> events;
  Uint16 held = KMOD_NONE;
};

// How each frontend here spells a named key; an empty column is a key that frontend cannot spell.
struct FrontendSpellings {
  const char* name;  // of a key in support/named_keys
  std::optional<WindowTyping> window = std::nullopt;
  std::optional<std::string> terminal = std::nullopt;
  std::optional<BrowserKey> web = std::nullopt;
};

constexpr Uint16 SHIFT = KMOD_LSHIFT;
constexpr Uint16 CTRL = KMOD_LCTRL;
constexpr Uint16 ALT = KMOD_LALT;

std::vector<FrontendSpellings> spellings() {
  return {
      // The control keys; SHIFT does not change them, GRPH and CTRL go along.
      {.name = "escape",
       .window = WindowTyping{{key_down(SDLK_ESCAPE)}},
       .terminal = "\x1B",
       .web = BrowserKey{.key = "Escape", .code = "Escape"}},
      {.name = "shift_escape",
       .window = WindowTyping{{key_down(SDLK_ESCAPE, SHIFT)}, SHIFT},
       .web = BrowserKey{.key = "Escape", .code = "Escape", .shift = true}},
      {.name = "grph_escape",
       .window = WindowTyping{{key_down(SDLK_ESCAPE, ALT)}, ALT},
       .terminal = "\x1B\x1B",
       .web = BrowserKey{.key = "Escape", .code = "Escape", .alt = true}},
      {.name = "return",
       .window = WindowTyping{{key_down(SDLK_RETURN)}},
       .terminal = "\r",
       .web = BrowserKey{.key = "Enter", .code = "Enter"}},
      {.name = "keypad_enter",
       .window = WindowTyping{{key_down(SDLK_KP_ENTER)}},
       .terminal = "\x1BOM",
       .web = BrowserKey{.key = "Enter", .code = "NumpadEnter"}},
      // Alt+Enter is the window's own (full screen), so the window has no GRPH+RETURN.
      {.name = "grph_return",
       .terminal = "\x1B\r",
       .web = BrowserKey{.key = "Enter", .code = "Enter", .alt = true}},
      {.name = "ctrl_return",
       .window = WindowTyping{{key_down(SDLK_RETURN, CTRL)}, CTRL},
       .web = BrowserKey{.key = "Enter", .code = "Enter", .ctrl = true}},
      {.name = "tab",
       .window = WindowTyping{{key_down(SDLK_TAB)}},
       .terminal = "\t",
       .web = BrowserKey{.key = "Tab", .code = "Tab"}},
      {.name = "shift_tab",
       .window = WindowTyping{{key_down(SDLK_TAB, SHIFT)}, SHIFT},
       .terminal = "\x1B[Z",
       .web = BrowserKey{.key = "Tab", .code = "Tab", .shift = true}},
      {.name = "grph_tab",
       .window = WindowTyping{{key_down(SDLK_TAB, ALT)}, ALT},
       .terminal = "\x1B\t",
       .web = BrowserKey{.key = "Tab", .code = "Tab", .alt = true}},
      {.name = "back_space",
       .window = WindowTyping{{key_down(SDLK_BACKSPACE)}},
       .terminal = "\b",
       .web = BrowserKey{.key = "Backspace", .code = "Backspace"}},
      {.name = "grph_back_space",
       .window = WindowTyping{{key_down(SDLK_BACKSPACE, ALT)}, ALT},
       .terminal = "\x1B\x7F",
       .web = BrowserKey{.key = "Backspace", .code = "Backspace", .alt = true}},

      // Ctrl with a letter is its control code. A terminal sends only the code (its own table
      // has those), so it cannot say that CTRL was held.
      {.name = "ctrl_a",
       .window = WindowTyping{{key_down(SDLK_a, CTRL)}, CTRL},
       .web = BrowserKey{.key = "a", .code = "KeyA", .ctrl = true}},
      {.name = "ctrl_c",
       .window = WindowTyping{{key_down(SDLK_c, CTRL)}, CTRL},
       .web = BrowserKey{.key = "c", .code = "KeyC", .ctrl = true}},
      {.name = "ctrl_z",
       .window = WindowTyping{{key_down(SDLK_z, CTRL)}, CTRL},
       .web = BrowserKey{.key = "z", .code = "KeyZ", .ctrl = true}},
      {.name = "ctrl_shift_c",
       .window = WindowTyping{{key_down(SDLK_c, CTRL | SHIFT)}, CTRL | SHIFT},
       .web = BrowserKey{.key = "C", .code = "KeyC", .shift = true, .ctrl = true}},
      // On a layout without Latin letters, the letter at that place on a US keyboard.
      {.name = "ctrl_letter_of_a_cyrillic_layout",
       .window = WindowTyping{{key_down(0x0441, CTRL, SDL_SCANCODE_C)}, CTRL},
       .web = BrowserKey{.key = "\xD1\x81", .code = "KeyC", .ctrl = true}},
      // Ctrl with Alt is AltGr on some systems: the text it types, with GRPH.
      {.name = "altgr_text_with_ctrl_held",
       .window = WindowTyping{{key_down(SDLK_q, CTRL | ALT), text("@")}, CTRL | ALT},
       .web = BrowserKey{.key = "@", .code = "KeyQ", .ctrl = true, .alt = true}},
      // Ctrl with no letter types what the key types.
      {.name = "ctrl_digit",
       .window = WindowTyping{{key_down(SDLK_1, CTRL), text("1")}, CTRL},
       .web = BrowserKey{.key = "1", .code = "Digit1", .ctrl = true}},

      // F1..F10, SHIFT choosing the second set; CTRL and GRPH leave the code as it is.
      {.name = "f1",
       .window = WindowTyping{{key_down(SDLK_F1)}},
       .terminal = "\x1BOP",
       .web = BrowserKey{.key = "F1", .code = "F1"}},
      {.name = "f5",
       .window = WindowTyping{{key_down(SDLK_F5)}},
       .terminal = "\x1B[15~",
       .web = BrowserKey{.key = "F5", .code = "F5"}},
      {.name = "f10",
       .window = WindowTyping{{key_down(SDLK_F10)}},
       .terminal = "\x1B[21~",
       .web = BrowserKey{.key = "F10", .code = "F10"}},
      {.name = "shift_f1",
       .window = WindowTyping{{key_down(SDLK_F1, SHIFT)}, SHIFT},
       .terminal = "\x1B[1;2P",
       .web = BrowserKey{.key = "F1", .code = "F1", .shift = true}},
      {.name = "shift_f10",
       .window = WindowTyping{{key_down(SDLK_F10, SHIFT)}, SHIFT},
       .terminal = "\x1B[21;2~",
       .web = BrowserKey{.key = "F10", .code = "F10", .shift = true}},
      {.name = "ctrl_f3",
       .window = WindowTyping{{key_down(SDLK_F3, CTRL)}, CTRL},
       .terminal = "\x1B[13;5~",
       .web = BrowserKey{.key = "F3", .code = "F3", .ctrl = true}},
      {.name = "grph_f1",
       .window = WindowTyping{{key_down(SDLK_F1, ALT)}, ALT},
       .terminal = "\x1B\x1BOP",
       .web = BrowserKey{.key = "F1", .code = "F1", .alt = true}},
      // F11 and F12 are the window's own keys, tested with it.
      {.name = "function_keys_the_machine_lacks",
       .window = WindowTyping{{key_down(SDLK_F13), key_down(SDLK_F15)}},
       .terminal = "\x1B[23~\x1B[24~",
       .web = BrowserKey{.key = "F13", .code = "F13"}},

      // The editing keys. GRPH or CTRL with one is a key the poll drops.
      {.name = "cursor_up",
       .window = WindowTyping{{key_down(SDLK_UP)}},
       .terminal = "\x1B[A",
       .web = BrowserKey{.key = "ArrowUp", .code = "ArrowUp"}},
      {.name = "cursor_down",
       .window = WindowTyping{{key_down(SDLK_DOWN)}},
       .terminal = "\x1B[B",
       .web = BrowserKey{.key = "ArrowDown", .code = "ArrowDown"}},
      {.name = "cursor_left",
       .window = WindowTyping{{key_down(SDLK_LEFT)}},
       .terminal = "\x1B[D",
       .web = BrowserKey{.key = "ArrowLeft", .code = "ArrowLeft"}},
      {.name = "cursor_right",
       .window = WindowTyping{{key_down(SDLK_RIGHT)}},
       .terminal = "\x1B[C",
       .web = BrowserKey{.key = "ArrowRight", .code = "ArrowRight"}},
      {.name = "home_is_home_clr",
       .window = WindowTyping{{key_down(SDLK_HOME)}},
       .terminal = "\x1B[H",
       .web = BrowserKey{.key = "Home", .code = "Home"}},
      {.name = "shift_home_clr",
       .window = WindowTyping{{key_down(SDLK_HOME, SHIFT)}, SHIFT},
       .terminal = "\x1B[1;2H",
       .web = BrowserKey{.key = "Home", .code = "Home", .shift = true}},
      {.name = "end_is_help",
       .window = WindowTyping{{key_down(SDLK_END)}},
       .terminal = "\x1B[F",
       .web = BrowserKey{.key = "End", .code = "End"}},
      {.name = "page_up_is_roll_down",
       .window = WindowTyping{{key_down(SDLK_PAGEUP)}},
       .terminal = "\x1B[5~",
       .web = BrowserKey{.key = "PageUp", .code = "PageUp"}},
      {.name = "page_down_is_roll_up",
       .window = WindowTyping{{key_down(SDLK_PAGEDOWN)}},
       .terminal = "\x1B[6~",
       .web = BrowserKey{.key = "PageDown", .code = "PageDown"}},
      {.name = "insert",
       .window = WindowTyping{{key_down(SDLK_INSERT)}},
       .terminal = "\x1B[2~",
       .web = BrowserKey{.key = "Insert", .code = "Insert"}},
      {.name = "delete",
       .window = WindowTyping{{key_down(SDLK_DELETE)}},
       .terminal = "\x1B[3~",
       .web = BrowserKey{.key = "Delete", .code = "Delete"}},
      {.name = "ctrl_cursor_up",
       .window = WindowTyping{{key_down(SDLK_UP, CTRL)}, CTRL},
       .terminal = "\x1B[1;5A",
       .web = BrowserKey{.key = "ArrowUp", .code = "ArrowUp", .ctrl = true}},
      {.name = "grph_cursor_left",
       .window = WindowTyping{{key_down(SDLK_LEFT, ALT)}, ALT},
       .terminal = "\x1B[1;3D",
       .web = BrowserKey{.key = "ArrowLeft", .code = "ArrowLeft", .alt = true}},
      {.name = "ctrl_roll_up",
       .window = WindowTyping{{key_down(SDLK_PAGEDOWN, CTRL)}, CTRL},
       .terminal = "\x1B[6;5~",
       .web = BrowserKey{.key = "PageDown", .code = "PageDown", .ctrl = true}},
      {.name = "grph_help",
       .window = WindowTyping{{key_down(SDLK_END, ALT)}, ALT},
       .terminal = "\x1B[1;3F",
       .web = BrowserKey{.key = "End", .code = "End", .alt = true}},
      {.name = "ctrl_delete",
       .window = WindowTyping{{key_down(SDLK_DELETE, CTRL)}, CTRL},
       .terminal = "\x1B[3;5~",
       .web = BrowserKey{.key = "Delete", .code = "Delete", .ctrl = true}},
      // The keypad with NumLock off (a browser names the key by what it does).
      {.name = "keypad_up_without_num_lock",
       .window = WindowTyping{{key_down(SDLK_KP_8)}},
       .web = BrowserKey{.key = "ArrowUp", .code = "Numpad8"}},
      {.name = "keypad_delete_without_num_lock",
       .window = WindowTyping{{key_down(SDLK_KP_PERIOD)}},
       .web = BrowserKey{.key = "Delete", .code = "NumpadDecimal"}},
      {.name = "keypad_roll_up_without_num_lock",
       .window = WindowTyping{{key_down(SDLK_KP_3)}},
       .web = BrowserKey{.key = "PageDown", .code = "Numpad3"}},

      // Characters, in Shift-JIS. GRPH goes along; CTRL is no part of text.
      {.name = "letter",
       .window = WindowTyping{{key_down(SDLK_q), text("q")}},
       .terminal = "q",
       .web = BrowserKey{.key = "q", .code = "KeyQ"}},
      {.name = "shifted_letter",
       .window = WindowTyping{{key_down(SDLK_q, SHIFT), text("Q")}, SHIFT},
       .terminal = "Q",
       .web = BrowserKey{.key = "Q", .code = "KeyQ", .shift = true}},
      {.name = "digit",
       .window = WindowTyping{{key_down(SDLK_1), text("1")}},
       .terminal = "1",
       .web = BrowserKey{.key = "1", .code = "Digit1"}},
      {.name = "space",
       .window = WindowTyping{{key_down(SDLK_SPACE), text(" ")}},
       .terminal = " ",
       .web = BrowserKey{.key = " ", .code = "Space"}},
      {.name = "backslash_is_the_machines_0x5c",
       .window = WindowTyping{{key_down(SDLK_BACKSLASH), text("\\")}},
       .terminal = "\\",
       .web = BrowserKey{.key = "\\", .code = "Backslash"}},
      {.name = "grph_letter",
       .window = WindowTyping{{key_down(SDLK_x, ALT), text("x")}, ALT},
       .terminal = "\x1Bx",
       .web = BrowserKey{.key = "x", .code = "KeyX", .alt = true}},
      {.name = "hiragana",
       .window = WindowTyping{{text("あ")}},
       .terminal = "あ",
       .web = BrowserKey{.key = "あ", .code = "KeyA"}},
      {.name = "kanji",
       .window = WindowTyping{{text("日")}},
       .terminal = "日",
       .web = BrowserKey{.key = "日", .code = ""}},
      {.name = "half_width_katakana",
       .window = WindowTyping{{text("ｱ")}},
       .terminal = "ｱ",
       .web = BrowserKey{.key = "ｱ", .code = "KeyA"}},
      {.name = "grph_double_byte",
       .window = WindowTyping{{text("あ")}, ALT},
       .terminal = "\x1Bあ",
       .web = BrowserKey{.key = "あ", .code = "KeyA", .alt = true}},
      {.name = "character_the_machine_lacks",
       .window = WindowTyping{{text("\xF0\x9F\x98\x80")}},
       .terminal = "\xF0\x9F\x98\x80",
       .web = BrowserKey{.key = "\xF0\x9F\x98\x80", .code = ""}},

      // Keys that type nothing on the machine.
      {.name = "stop",
       .window = WindowTyping{{key_down(SDLK_PAUSE)}},
       .web = BrowserKey{.key = "Pause", .code = "Pause"}},
      {.name = "ctrl_stop",
       .window = WindowTyping{{key_down(SDLK_PAUSE, CTRL)}, CTRL},
       .web = BrowserKey{.key = "Pause", .code = "Pause", .ctrl = true}},
      {.name = "modifiers_alone",
       .window = WindowTyping{{key_down(SDLK_LSHIFT, SHIFT), key_down(SDLK_LCTRL, CTRL),
                               key_down(SDLK_LALT, ALT)}},
       .web = BrowserKey{.key = "Shift", .code = "ShiftLeft", .shift = true}},
      {.name = "keys_the_machine_lacks",
       .window = WindowTyping{{key_down(SDLK_PRINTSCREEN), key_down(SDLK_LGUI)}},
       .web = BrowserKey{.key = "PrintScreen", .code = "PrintScreen"}},

  };
}

std::vector<KeyPress> typed_in_window(const WindowTyping& typing) {
  WindowKeyboard keyboard;
  WindowKeyOutcome out;
  for (const SDL_Event& event : typing.events) {
    keyboard.handle(event, event.type == SDL_KEYDOWN ? event.key.keysym.mod : typing.held, out);
  }
  return out.presses;
}

// At once and byte by byte, then quiet long enough for a lone ESC to count.
std::vector<KeyPress> sent_by_terminal(const std::string& bytes, std::size_t piece) {
  TerminalKeyDecoder decoder;
  std::vector<KeyPress> out;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    decoder.feed(std::string_view(bytes).substr(at, piece), out);
  }
  decoder.flush(out);
  return out;
}

std::vector<KeyPress> pressed_in_browser(const BrowserKey& key) {
  WebKeyboard keyboard;
  const std::optional<KeyPress> press = keyboard.press(key);
  if (!press) return {};
  return {*press};
}

TEST(KeysOfEveryFrontend, EveryFrontendGivesANamedKeyItsOnePress) {
  for (const FrontendSpellings& spelt : spellings()) {
    SCOPED_TRACE(spelt.name);
    const std::string expected = describe(presses_of_named_key(spelt.name));
    ASSERT_TRUE(spelt.window || spelt.terminal || spelt.web) << "a key no frontend spells";
    if (spelt.window) {
      EXPECT_EQ(describe(typed_in_window(*spelt.window)), expected) << "window";
    }
    if (spelt.terminal) {
      EXPECT_EQ(describe(sent_by_terminal(*spelt.terminal, spelt.terminal->size())), expected)
          << "terminal, at once";
      EXPECT_EQ(describe(sent_by_terminal(*spelt.terminal, 1)), expected)
          << "terminal, byte by byte";
    }
    if (spelt.web) {
      EXPECT_EQ(describe(pressed_in_browser(*spelt.web)), expected) << "web";
    }
  }
}

// Every named key is spelt here, so that a key added to the table is tried on these frontends.
TEST(KeysOfEveryFrontend, EveryNamedKeyHasItsSpellings) {
  const std::vector<FrontendSpellings> all = spellings();
  for (const NamedKey& named : named_keys()) {
    const bool spelt = std::any_of(all.begin(), all.end(), [&](const FrontendSpellings& row) {
      return std::string_view(row.name) == named.name;
    });
    EXPECT_TRUE(spelt) << named.name;
  }
}

}  // namespace
}  // namespace velumo::testing
