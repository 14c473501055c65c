// The window's keyboard: SDL's key and text events, as SDL delivers them for one key, through to
// the key texts the program's poll gives, and the keys the window keeps for itself. What each
// named key gives, the same in every frontend, is in the table of keys_of_every_frontend_test.
#include "host/window/window_keys.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "services/keyboard/keyboard.hpp"
#include "support/test_platform.hpp"

namespace velumo::testing {
namespace {

// A key-down event whose `mod` is stored in the event itself, which is where `type` reads the
// modifiers for key events.
SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN,
              bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event repeated(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return key(sym, mod, SDL_SCANCODE_UNKNOWN, true);
}

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // `strncpy` pads a short text with zeros. A text that fills the array is cut by bytes, which can
  // split a UTF-8 character, so keep test texts short.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

// An empty string stands for a composition that has ended without a commit, as in
// `composition_cancelled`, where the second Escape then reaches the program.
SDL_Event composing(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTEDITING;
  std::strncpy(event.edit.text, utf8, sizeof event.edit.text - 1);
  return event;
}

SDL_Event focus_lost() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return event;
}

struct KeyCase {
  const char* name;
  std::vector<SDL_Event> events;   // as SDL sends them for the key
  // Used for every event that is not a key press. Key presses carry their own, so F11 in
  // `held_down_they_act_once` is handled without ALT although this field says ALT.
  Uint16 held;                     // modifiers down while text events arrive
  // Machine bytes, not UTF-8, with one entry for each poll.
  std::vector<std::string> texts;  // what the program's polls give, in order
  std::vector<WindowCommand> commands = {};
};

struct Outcome {
  std::vector<std::string> texts;
  std::vector<WindowCommand> commands;
};

// The events through the window's keyboard into the machine's buffer, then polled empty.
Outcome type(const KeyCase& c) {
  // One keyboard takes all events of a case, because a composition spans several of them, and a
  // new one for each case keeps that state from leaking into the next.
  WindowKeyboard keyboard;
  // Gathers presses and commands over all the events, so their order is kept within each list but
  // not between the two.
  WindowKeyOutcome out;
  for (const SDL_Event& event : c.events) {
    const Uint16 mod = event.type == SDL_KEYDOWN ? event.key.keysym.mod : c.held;
    keyboard.handle(event, mod, out);
  }
  TestPlatform platform;
  Keyboard machine_keyboard{&platform, {}, false};
  // Every press is queued before the first poll, so no case covers polling between events.
  platform.pending_keys.assign(out.presses.begin(), out.presses.end());
  Outcome outcome{{}, out.commands};
  for (;;) {
    Text polled = poll_key(machine_keyboard);
    if (polled.empty()) break;
    outcome.texts.push_back(polled);
  }
  return outcome;
}

// Writes each text as hex in brackets, so that control codes and Shift-JIS bytes are readable in a
// failure and the division into polls counts: {"a", "b"} gives [61][62], but {"ab"} gives [6162].
std::string printable(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    out += '[';
    for (const char c : t) {
      char hex[4];
      // Without the cast, a byte such as 0x93 would be sign-extended where `char` is signed, print
      // as FFFFFF93 and be cut to FFF by the four-byte buffer.
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
      out += hex;
    }
    out += ']';
  }
  return out.empty() ? "(nothing)" : out;
}

void check(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    const Outcome outcome = type(c);
    EXPECT_EQ(printable(outcome.texts), printable(c.texts)) << c.name;
    EXPECT_EQ(outcome.commands, c.commands) << c.name;
  }
}

constexpr Uint16 SHIFT = KMOD_LSHIFT;
constexpr Uint16 CTRL = KMOD_LCTRL;
constexpr Uint16 ALT = KMOD_LALT;
constexpr Uint16 NUM = KMOD_NUM;

// A printable key sends both a key event and a text event, and only one of them may give a
// character. With Ctrl held it is the key that counts: C gives 0x03 and the "c" that follows is
// dropped.
TEST(WindowKeys, TypedCharactersArriveOnceAsText) {
  check({
      {"layout_punctuation", {key(SDLK_2, SHIFT), text("\"")}, SHIFT, {"\""}},
      {"held_letter_repeats", {key(SDLK_x), text("x"), repeated(SDLK_x), text("x")}, 0, {"x", "x"}},
      {"keypad_digit_with_num_lock", {key(SDLK_KP_8, NUM), text("8")}, NUM, {"8"}},
      {"several_characters_at_once", {text("ab")}, 0, {"a", "b"}},
      {"ctrl_c_where_the_letter_comes_as_text_too", {key(SDLK_c, CTRL), text("c")}, CTRL, {"\x03"}},
  });
}

// Each kanji is one poll of two bytes. The euro sign, E2 82 AC in UTF-8, vanishes without taking
// its neighbours along; its literal is split because "\xAC" followed directly by b would be read
// as one longer hex escape.
TEST(WindowKeys, JapaneseTextArrivesAsShiftJis) {
  check({
      {"kanji", {text("日本")}, 0, {"\x93\xFA", "\x96\x7B"}},
      {"character_the_machine_lacks",
       {text("a\xE2\x82\xAC"
             "b")},
       0,
       {"a", "b"}},
      // While an input method composes, its keys (conversion, commit) are its own.
      {"composition_then_commit",
       {composing("にほん"), key(SDLK_SPACE), composing("日本"), key(SDLK_RETURN), text("日本")},
       0,
       {"\x93\xFA", "\x96\x7B"}},
      {"composition_given_up_with_the_focus",
       {composing("に"), focus_lost(), key(SDLK_ESCAPE)},
       0,
       {"\x1B"}},
      {"composition_cancelled",
       {composing("に"), key(SDLK_ESCAPE), composing(""), key(SDLK_ESCAPE)},
       0,
       {"\x1B"}},
  });
}

TEST(WindowKeys, WindowKeysActOnceAndNeverReachTheProgram) {
  using enum WindowCommand;
  // Empty expected texts matter as much as the commands here: they prove that the key was kept
  // from the program. Six events in `held_down_they_act_once` give three commands, as each repeat
  // adds nothing.
  check({
      {"grph_return_toggles_full_screen", {key(SDLK_RETURN, ALT)}, ALT, {}, {toggle_fullscreen}},
      {"right_alt_keypad_enter",
       {key(SDLK_KP_ENTER, KMOD_RALT)},
       KMOD_RALT,
       {},
       {toggle_fullscreen}},
      {"f11_toggles_full_screen", {key(SDLK_F11)}, 0, {}, {toggle_fullscreen}},
      {"f12_saves_a_screenshot", {key(SDLK_F12)}, 0, {}, {save_screenshot}},
      {"shift_f12_too", {key(SDLK_F12, SHIFT)}, SHIFT, {}, {save_screenshot}},
      {"held_down_they_act_once",
       {key(SDLK_F11), repeated(SDLK_F11), key(SDLK_RETURN, ALT), repeated(SDLK_RETURN, ALT),
        key(SDLK_F12), repeated(SDLK_F12)},
       ALT,
       {},
       {toggle_fullscreen, toggle_fullscreen, save_screenshot}},
      {"between_typed_keys",
       {key(SDLK_a), text("a"), key(SDLK_F12), key(SDLK_ESCAPE)},
       0,
       {"a", "\x1B"},
       {save_screenshot}},
  });
}

}  // namespace
}  // namespace velumo::testing
