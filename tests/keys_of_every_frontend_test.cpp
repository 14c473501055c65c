// One table of the PC-9801 keys: each named key with the press it must give, and how each
// frontend spells it (SDL events in the window, bytes from a terminal, a browser's keydown). Every
// spelling goes through its frontend's real decoder, so that no frontend can drift from the
// others. A frontend that cannot spell a key leaves its column empty; what only one frontend has
// (an input method, split sequences, the window's own keys) is tested beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/terminal/terminal_key_decoder.hpp"
#include "host/window/window_keys.hpp"
#include "services/keyboard/keyboard.hpp"
#include "support/key_presses.hpp"
#include "web/web_keys.hpp"

namespace velumo::testing {
namespace {

using Key = KeyPress::Key;
namespace codes = SPECIAL_KEY_CODES;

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

struct NamedKey {
  const char* name;
  std::vector<KeyPress> presses;  // what every spelling of the key gives: none, or one
  std::optional<WindowTyping> window = std::nullopt;
  std::optional<std::string> terminal = std::nullopt;
  std::optional<BrowserKey> web = std::nullopt;
};

constexpr Uint16 SHIFT = KMOD_LSHIFT;
constexpr Uint16 CTRL = KMOD_LCTRL;
constexpr Uint16 ALT = KMOD_LALT;

KeyPress special(std::uint8_t code, Key kind = Key::ordinary) {
  return press_of(std::string{'\0', static_cast<char>(code)}, kind);
}
KeyPress editing(std::uint8_t code) {
  return special(code, Key::editing);
}

const KeyPress ESCAPE = press_of("\x1B", Key::escape);
const KeyPress ENTER = press_of("\r", Key::enter);
const KeyPress TAB = press_of("\t", Key::tab);
const KeyPress BACK_SPACE = press_of("\b", Key::back_space);

std::vector<NamedKey> named_keys() {
  return {
      // The control keys; SHIFT does not change them, GRPH and CTRL go along.
      {.name = "escape",
       .presses = {ESCAPE},
       .window = WindowTyping{{key_down(SDLK_ESCAPE)}},
       .terminal = "\x1B",
       .web = BrowserKey{.key = "Escape", .code = "Escape"}},
      {.name = "shift_escape",
       .presses = {ESCAPE},
       .window = WindowTyping{{key_down(SDLK_ESCAPE, SHIFT)}, SHIFT},
       .web = BrowserKey{.key = "Escape", .code = "Escape", .shift = true}},
      {.name = "grph_escape",
       .presses = {with_grph(ESCAPE)},
       .window = WindowTyping{{key_down(SDLK_ESCAPE, ALT)}, ALT},
       .terminal = "\x1B\x1B",
       .web = BrowserKey{.key = "Escape", .code = "Escape", .alt = true}},
      {.name = "return",
       .presses = {ENTER},
       .window = WindowTyping{{key_down(SDLK_RETURN)}},
       .terminal = "\r",
       .web = BrowserKey{.key = "Enter", .code = "Enter"}},
      {.name = "keypad_enter",
       .presses = {ENTER},
       .window = WindowTyping{{key_down(SDLK_KP_ENTER)}},
       .terminal = "\x1BOM",
       .web = BrowserKey{.key = "Enter", .code = "NumpadEnter"}},
      // Alt+Enter is the window's own (full screen), so the window has no GRPH+RETURN.
      {.name = "grph_return",
       .presses = {with_grph(ENTER)},
       .terminal = "\x1B\r",
       .web = BrowserKey{.key = "Enter", .code = "Enter", .alt = true}},
      {.name = "ctrl_return",
       .presses = {with_ctrl(ENTER)},
       .window = WindowTyping{{key_down(SDLK_RETURN, CTRL)}, CTRL},
       .web = BrowserKey{.key = "Enter", .code = "Enter", .ctrl = true}},
      {.name = "tab",
       .presses = {TAB},
       .window = WindowTyping{{key_down(SDLK_TAB)}},
       .terminal = "\t",
       .web = BrowserKey{.key = "Tab", .code = "Tab"}},
      {.name = "shift_tab",
       .presses = {TAB},
       .window = WindowTyping{{key_down(SDLK_TAB, SHIFT)}, SHIFT},
       .terminal = "\x1B[Z",
       .web = BrowserKey{.key = "Tab", .code = "Tab", .shift = true}},
      {.name = "grph_tab",
       .presses = {with_grph(TAB)},
       .window = WindowTyping{{key_down(SDLK_TAB, ALT)}, ALT},
       .terminal = "\x1B\t",
       .web = BrowserKey{.key = "Tab", .code = "Tab", .alt = true}},
      {.name = "back_space",
       .presses = {BACK_SPACE},
       .window = WindowTyping{{key_down(SDLK_BACKSPACE)}},
       .terminal = "\b",
       .web = BrowserKey{.key = "Backspace", .code = "Backspace"}},
      {.name = "grph_back_space",
       .presses = {with_grph(BACK_SPACE)},
       .window = WindowTyping{{key_down(SDLK_BACKSPACE, ALT)}, ALT},
       .terminal = "\x1B\x7F",
       .web = BrowserKey{.key = "Backspace", .code = "Backspace", .alt = true}},

      // Ctrl with a letter is its control code. A terminal sends only the code (its own table
      // has those), so it cannot say that CTRL was held.
      {.name = "ctrl_a",
       .presses = {with_ctrl(press_of("\x01"))},
       .window = WindowTyping{{key_down(SDLK_a, CTRL)}, CTRL},
       .web = BrowserKey{.key = "a", .code = "KeyA", .ctrl = true}},
      {.name = "ctrl_c",
       .presses = {with_ctrl(press_of("\x03"))},
       .window = WindowTyping{{key_down(SDLK_c, CTRL)}, CTRL},
       .web = BrowserKey{.key = "c", .code = "KeyC", .ctrl = true}},
      {.name = "ctrl_z",
       .presses = {with_ctrl(press_of("\x1A"))},
       .window = WindowTyping{{key_down(SDLK_z, CTRL)}, CTRL},
       .web = BrowserKey{.key = "z", .code = "KeyZ", .ctrl = true}},
      {.name = "ctrl_shift_c",
       .presses = {with_ctrl(press_of("\x03"))},
       .window = WindowTyping{{key_down(SDLK_c, CTRL | SHIFT)}, CTRL | SHIFT},
       .web = BrowserKey{.key = "C", .code = "KeyC", .shift = true, .ctrl = true}},
      // On a layout without Latin letters, the letter at that place on a US keyboard.
      {.name = "ctrl_letter_of_a_cyrillic_layout",
       .presses = {with_ctrl(press_of("\x03"))},
       .window = WindowTyping{{key_down(0x0441, CTRL, SDL_SCANCODE_C)}, CTRL},
       .web = BrowserKey{.key = "\xD1\x81", .code = "KeyC", .ctrl = true}},
      // Ctrl with Alt is AltGr on some systems: the text it types, with GRPH.
      {.name = "altgr_text_with_ctrl_held",
       .presses = {with_grph(press_of("@"))},
       .window = WindowTyping{{key_down(SDLK_q, CTRL | ALT), text("@")}, CTRL | ALT},
       .web = BrowserKey{.key = "@", .code = "KeyQ", .ctrl = true, .alt = true}},
      // Ctrl with no letter types what the key types.
      {.name = "ctrl_digit",
       .presses = {press_of("1")},
       .window = WindowTyping{{key_down(SDLK_1, CTRL), text("1")}, CTRL},
       .web = BrowserKey{.key = "1", .code = "Digit1", .ctrl = true}},

      // F1..F10, SHIFT choosing the second set; CTRL and GRPH leave the code as it is.
      {.name = "f1",
       .presses = {special(codes::F1)},
       .window = WindowTyping{{key_down(SDLK_F1)}},
       .terminal = "\x1BOP",
       .web = BrowserKey{.key = "F1", .code = "F1"}},
      {.name = "f5",
       .presses = {special(codes::F1 + 4)},
       .window = WindowTyping{{key_down(SDLK_F5)}},
       .terminal = "\x1B[15~",
       .web = BrowserKey{.key = "F5", .code = "F5"}},
      {.name = "f10",
       .presses = {special(codes::F1 + 9)},
       .window = WindowTyping{{key_down(SDLK_F10)}},
       .terminal = "\x1B[21~",
       .web = BrowserKey{.key = "F10", .code = "F10"}},
      {.name = "shift_f1",
       .presses = {special(codes::SHIFT_F1)},
       .window = WindowTyping{{key_down(SDLK_F1, SHIFT)}, SHIFT},
       .terminal = "\x1B[1;2P",
       .web = BrowserKey{.key = "F1", .code = "F1", .shift = true}},
      {.name = "shift_f10",
       .presses = {special(codes::SHIFT_F1 + 9)},
       .window = WindowTyping{{key_down(SDLK_F10, SHIFT)}, SHIFT},
       .terminal = "\x1B[21;2~",
       .web = BrowserKey{.key = "F10", .code = "F10", .shift = true}},
      {.name = "ctrl_f3",
       .presses = {with_ctrl(special(codes::F1 + 2))},
       .window = WindowTyping{{key_down(SDLK_F3, CTRL)}, CTRL},
       .terminal = "\x1B[13;5~",
       .web = BrowserKey{.key = "F3", .code = "F3", .ctrl = true}},
      {.name = "grph_f1",
       .presses = {with_grph(special(codes::F1))},
       .window = WindowTyping{{key_down(SDLK_F1, ALT)}, ALT},
       .terminal = "\x1B\x1BOP",
       .web = BrowserKey{.key = "F1", .code = "F1", .alt = true}},
      // F11 and F12 are the window's own keys, tested with it.
      {.name = "function_keys_the_machine_lacks",
       .presses = {},
       .window = WindowTyping{{key_down(SDLK_F13), key_down(SDLK_F15)}},
       .terminal = "\x1B[23~\x1B[24~",
       .web = BrowserKey{.key = "F13", .code = "F13"}},

      // The editing keys. GRPH or CTRL with one is a key the poll drops.
      {.name = "cursor_up",
       .presses = {editing(codes::CURSOR_UP)},
       .window = WindowTyping{{key_down(SDLK_UP)}},
       .terminal = "\x1B[A",
       .web = BrowserKey{.key = "ArrowUp", .code = "ArrowUp"}},
      {.name = "cursor_down",
       .presses = {editing(codes::CURSOR_DOWN)},
       .window = WindowTyping{{key_down(SDLK_DOWN)}},
       .terminal = "\x1B[B",
       .web = BrowserKey{.key = "ArrowDown", .code = "ArrowDown"}},
      {.name = "cursor_left",
       .presses = {editing(codes::CURSOR_LEFT)},
       .window = WindowTyping{{key_down(SDLK_LEFT)}},
       .terminal = "\x1B[D",
       .web = BrowserKey{.key = "ArrowLeft", .code = "ArrowLeft"}},
      {.name = "cursor_right",
       .presses = {editing(codes::CURSOR_RIGHT)},
       .window = WindowTyping{{key_down(SDLK_RIGHT)}},
       .terminal = "\x1B[C",
       .web = BrowserKey{.key = "ArrowRight", .code = "ArrowRight"}},
      {.name = "home_is_home_clr",
       .presses = {editing(codes::HOME_CLR)},
       .window = WindowTyping{{key_down(SDLK_HOME)}},
       .terminal = "\x1B[H",
       .web = BrowserKey{.key = "Home", .code = "Home"}},
      {.name = "shift_home_clr",
       .presses = {editing(codes::HOME_CLR)},
       .window = WindowTyping{{key_down(SDLK_HOME, SHIFT)}, SHIFT},
       .terminal = "\x1B[1;2H",
       .web = BrowserKey{.key = "Home", .code = "Home", .shift = true}},
      {.name = "end_is_help",
       .presses = {editing(codes::HELP)},
       .window = WindowTyping{{key_down(SDLK_END)}},
       .terminal = "\x1B[F",
       .web = BrowserKey{.key = "End", .code = "End"}},
      {.name = "page_up_is_roll_down",
       .presses = {editing(codes::ROLL_DOWN)},
       .window = WindowTyping{{key_down(SDLK_PAGEUP)}},
       .terminal = "\x1B[5~",
       .web = BrowserKey{.key = "PageUp", .code = "PageUp"}},
      {.name = "page_down_is_roll_up",
       .presses = {editing(codes::ROLL_UP)},
       .window = WindowTyping{{key_down(SDLK_PAGEDOWN)}},
       .terminal = "\x1B[6~",
       .web = BrowserKey{.key = "PageDown", .code = "PageDown"}},
      {.name = "insert",
       .presses = {editing(codes::INS)},
       .window = WindowTyping{{key_down(SDLK_INSERT)}},
       .terminal = "\x1B[2~",
       .web = BrowserKey{.key = "Insert", .code = "Insert"}},
      {.name = "delete",
       .presses = {editing(codes::DEL)},
       .window = WindowTyping{{key_down(SDLK_DELETE)}},
       .terminal = "\x1B[3~",
       .web = BrowserKey{.key = "Delete", .code = "Delete"}},
      {.name = "ctrl_cursor_up",
       .presses = {with_ctrl(editing(codes::CURSOR_UP))},
       .window = WindowTyping{{key_down(SDLK_UP, CTRL)}, CTRL},
       .terminal = "\x1B[1;5A",
       .web = BrowserKey{.key = "ArrowUp", .code = "ArrowUp", .ctrl = true}},
      {.name = "grph_cursor_left",
       .presses = {with_grph(editing(codes::CURSOR_LEFT))},
       .window = WindowTyping{{key_down(SDLK_LEFT, ALT)}, ALT},
       .terminal = "\x1B[1;3D",
       .web = BrowserKey{.key = "ArrowLeft", .code = "ArrowLeft", .alt = true}},
      {.name = "ctrl_roll_up",
       .presses = {with_ctrl(editing(codes::ROLL_UP))},
       .window = WindowTyping{{key_down(SDLK_PAGEDOWN, CTRL)}, CTRL},
       .terminal = "\x1B[6;5~",
       .web = BrowserKey{.key = "PageDown", .code = "PageDown", .ctrl = true}},
      {.name = "grph_help",
       .presses = {with_grph(editing(codes::HELP))},
       .window = WindowTyping{{key_down(SDLK_END, ALT)}, ALT},
       .terminal = "\x1B[1;3F",
       .web = BrowserKey{.key = "End", .code = "End", .alt = true}},
      {.name = "ctrl_delete",
       .presses = {with_ctrl(editing(codes::DEL))},
       .window = WindowTyping{{key_down(SDLK_DELETE, CTRL)}, CTRL},
       .terminal = "\x1B[3;5~",
       .web = BrowserKey{.key = "Delete", .code = "Delete", .ctrl = true}},
      // The keypad with NumLock off (a browser names the key by what it does).
      {.name = "keypad_up_without_num_lock",
       .presses = {editing(codes::CURSOR_UP)},
       .window = WindowTyping{{key_down(SDLK_KP_8)}},
       .web = BrowserKey{.key = "ArrowUp", .code = "Numpad8"}},
      {.name = "keypad_delete_without_num_lock",
       .presses = {editing(codes::DEL)},
       .window = WindowTyping{{key_down(SDLK_KP_PERIOD)}},
       .web = BrowserKey{.key = "Delete", .code = "NumpadDecimal"}},
      {.name = "keypad_roll_up_without_num_lock",
       .presses = {editing(codes::ROLL_UP)},
       .window = WindowTyping{{key_down(SDLK_KP_3)}},
       .web = BrowserKey{.key = "PageDown", .code = "Numpad3"}},

      // Characters, in Shift-JIS. GRPH goes along; CTRL is no part of text.
      {.name = "letter",
       .presses = {press_of("q")},
       .window = WindowTyping{{key_down(SDLK_q), text("q")}},
       .terminal = "q",
       .web = BrowserKey{.key = "q", .code = "KeyQ"}},
      {.name = "shifted_letter",
       .presses = {press_of("Q")},
       .window = WindowTyping{{key_down(SDLK_q, SHIFT), text("Q")}, SHIFT},
       .terminal = "Q",
       .web = BrowserKey{.key = "Q", .code = "KeyQ", .shift = true}},
      {.name = "digit",
       .presses = {press_of("1")},
       .window = WindowTyping{{key_down(SDLK_1), text("1")}},
       .terminal = "1",
       .web = BrowserKey{.key = "1", .code = "Digit1"}},
      {.name = "space",
       .presses = {press_of(" ")},
       .window = WindowTyping{{key_down(SDLK_SPACE), text(" ")}},
       .terminal = " ",
       .web = BrowserKey{.key = " ", .code = "Space"}},
      {.name = "backslash_is_the_machines_0x5c",
       .presses = {press_of("\x5C")},
       .window = WindowTyping{{key_down(SDLK_BACKSLASH), text("\\")}},
       .terminal = "\\",
       .web = BrowserKey{.key = "\\", .code = "Backslash"}},
      {.name = "grph_letter",
       .presses = {with_grph(press_of("x"))},
       .window = WindowTyping{{key_down(SDLK_x, ALT), text("x")}, ALT},
       .terminal = "\x1Bx",
       .web = BrowserKey{.key = "x", .code = "KeyX", .alt = true}},
      {.name = "hiragana",
       .presses = {press_of("\x82\xA0")},
       .window = WindowTyping{{text("あ")}},
       .terminal = "あ",
       .web = BrowserKey{.key = "あ", .code = "KeyA"}},
      {.name = "kanji",
       .presses = {press_of("\x93\xFA")},
       .window = WindowTyping{{text("日")}},
       .terminal = "日",
       .web = BrowserKey{.key = "日", .code = ""}},
      {.name = "half_width_katakana",
       .presses = {press_of("\xB1")},
       .window = WindowTyping{{text("ｱ")}},
       .terminal = "ｱ",
       .web = BrowserKey{.key = "ｱ", .code = "KeyA"}},
      {.name = "grph_double_byte",
       .presses = {with_grph(press_of("\x82\xA0"))},
       .window = WindowTyping{{text("あ")}, ALT},
       .terminal = "\x1Bあ",
       .web = BrowserKey{.key = "あ", .code = "KeyA", .alt = true}},
      {.name = "character_the_machine_lacks",
       .presses = {},
       .window = WindowTyping{{text("\xF0\x9F\x98\x80")}},
       .terminal = "\xF0\x9F\x98\x80",
       .web = BrowserKey{.key = "\xF0\x9F\x98\x80", .code = ""}},

      // Keys that type nothing on the machine.
      {.name = "stop",
       .presses = {},
       .window = WindowTyping{{key_down(SDLK_PAUSE)}},
       .web = BrowserKey{.key = "Pause", .code = "Pause"}},
      {.name = "ctrl_stop",
       .presses = {},
       .window = WindowTyping{{key_down(SDLK_PAUSE, CTRL)}, CTRL},
       .web = BrowserKey{.key = "Pause", .code = "Pause", .ctrl = true}},
      {.name = "modifiers_alone",
       .presses = {},
       .window = WindowTyping{{key_down(SDLK_LSHIFT, SHIFT), key_down(SDLK_LCTRL, CTRL),
                               key_down(SDLK_LALT, ALT)}},
       .web = BrowserKey{.key = "Shift", .code = "ShiftLeft", .shift = true}},
      {.name = "keys_the_machine_lacks",
       .presses = {},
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
  for (const NamedKey& named : named_keys()) {
    SCOPED_TRACE(named.name);
    const std::string expected = describe(named.presses);
    ASSERT_TRUE(named.window || named.terminal || named.web) << "a key no frontend spells";
    if (named.window) {
      EXPECT_EQ(describe(typed_in_window(*named.window)), expected) << "window";
    }
    if (named.terminal) {
      EXPECT_EQ(describe(sent_by_terminal(*named.terminal, named.terminal->size())), expected)
          << "terminal, at once";
      EXPECT_EQ(describe(sent_by_terminal(*named.terminal, 1)), expected)
          << "terminal, byte by byte";
    }
    if (named.web) {
      EXPECT_EQ(describe(pressed_in_browser(*named.web)), expected) << "web";
    }
  }
}

}  // namespace
}  // namespace velumo::testing
