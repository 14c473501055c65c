// The page's keyboard: what only a browser's keydown has (its key names, an input method's keys,
// keys that type nothing). What each named key gives, the same in every frontend, is in the table
// of keys_of_every_frontend_test. Plain C++, checked here natively.
#include "web/web_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "services/keyboard/keyboard.hpp"
#include "support/key_presses.hpp"

namespace velumo::testing {
namespace {

using Key = KeyPress::Key;

TEST(WebKeys, BrowserKeysBecomeTheMachinesPresses) {
  struct Case {
    BrowserKey key;
    std::optional<KeyPress> press;
  };
  const Case cases[] = {
      // Older browsers' names.
      {{"Esc", "Escape"}, press_of("\x1B", Key::escape)},
      {{"Del", "Delete"}, press_of(std::string{'\0', SPECIAL_KEY_CODES::DEL}, Key::editing)},
      // Keys that type nothing, and what the machine has no character for.
      {{"Control", "ControlLeft", false, true}, std::nullopt},
      {{"Dead", "BracketRight"}, std::nullopt},
      {{"Process", "KeyA"}, std::nullopt},
      {{"Unidentified", ""}, std::nullopt},
      {{"a", "KeyA", false, false, false, true}, std::nullopt},  // composing
      {{"F11", "F11"}, std::nullopt},
      {{"F0", "F0"}, std::nullopt},
      {{"\x7F", ""}, std::nullopt},
      {{"\x01", ""}, std::nullopt},
      {{"\xFF", ""}, std::nullopt},
      {{"", ""}, std::nullopt},
  };
  WebKeyboard keyboard;
  for (const Case& c : cases) {
    const std::optional<KeyPress> press = keyboard.press(c.key);
    std::vector<KeyPress> given, expected;
    if (press) given.push_back(*press);
    if (c.press) expected.push_back(*c.press);
    EXPECT_EQ(describe(given), describe(expected)) << c.key.key;
  }
}

}  // namespace
}  // namespace velumo::testing
