// poll_key: key texts from the buffer with the machine's drops, and from a redirected input.
#include <gtest/gtest.h>

#include "services/keyboard/keyboard.hpp"
#include "support/screen_fixture.hpp"

namespace velumo::testing {
namespace {

using Key = KeyPress::Key;

// Copies each byte of the text into the press and takes the length from the text, with no bounds
// check, so the text must fit KeyPress::bytes. A key whose bytes include zero needs std::string
// with an explicit length, since a plain literal would stop at the zero.
KeyPress press(std::string bytes, Key key = Key::ordinary, bool grph = false, bool ctrl = false) {
  KeyPress p;
  p.length = static_cast<std::uint8_t>(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) p.bytes[i] = static_cast<std::uint8_t>(bytes[i]);
  p.key = key;
  p.grph_held = grph;
  p.ctrl_held = ctrl;
  return p;
}

struct PollCase {
  const char* name;
  KeyPress pressed;
  // poll_key also gives an empty text when no key waits, so the two outcomes look alike to its
  // caller.
  std::string text;  // empty: dropped
};

TEST(PollKey, GivesKeyTextsAndDropsWhatTheMachineDropped) {
  // A drop depends on the kind of key together with what is held: Grph drops Escape but not an
  // ordinary letter, and Ctrl drops an editing key but not Escape. A zero byte is dropped alone,
  // yet stays as the first of two.
  const PollCase cases[] = {
      {"letter", press("q"), "q"},
      {"escape", press("\x1B", Key::escape), "\x1B"},
      {"ctrl_c_is_a_key", press("\x03"), "\x03"},
      {"f1", press(std::string("\0\x3B", 2)), std::string("\0\x3B", 2)},
      {"cursor_up", press(std::string("\0\x48", 2), Key::editing), std::string("\0\x48", 2)},
      {"double_byte", press("\x82\xA0"), "\x82\xA0"},
      {"code_zero", press(std::string("\0", 1)), ""},
      {"stop", press("", Key::stop), ""},
      {"grph_escape", press("\x1B", Key::escape, true), ""},
      {"grph_return", press("\r", Key::enter, true), ""},
      {"grph_tab", press("\t", Key::tab, true), ""},
      {"grph_back_space", press("\b", Key::back_space, true), ""},
      {"ctrl_escape_is_a_key", press("\x1B", Key::escape, false, true), "\x1B"},
      {"ctrl_editing", press(std::string("\0\x4D", 2), Key::editing, false, true), ""},
      {"grph_editing", press(std::string("\0\x4D", 2), Key::editing, true), ""},
      {"unknown_special", press(std::string("\x80\x10", 2), Key::unknown_special), ""},
      {"grph_letter_is_a_key", press("a", Key::ordinary, true), "a"},
  };
  for (const PollCase& c : cases) {
    TestPlatform platform;
    Keyboard keyboard{&platform, {}, false};
    platform.pending_keys = {c.pressed};
    EXPECT_EQ(poll_key(keyboard), c.text) << c.name;
    // The second poll shows that the press was used up, even when it was dropped.
    EXPECT_EQ(poll_key(keyboard), "") << c.name;
  }
}

TEST(PollKey, TakesOneKeyPerPollInTypedOrderAndSkipsDroppedOnes) {
  TestPlatform platform;
  Keyboard keyboard{&platform, {}, false};
  platform.pending_keys = {press("a"), press("", Key::stop), press("b"), press("c")};
  EXPECT_EQ(poll_key(keyboard), "a");
  // This single poll passes over the stop key and gives the key behind it.
  EXPECT_EQ(poll_key(keyboard), "b");
  EXPECT_EQ(poll_key(keyboard), "c");
  EXPECT_EQ(poll_key(keyboard), "");
}

TEST(KeyBuffer, HoldsSixteenPressesAndLosesTheRest) {
  KeyBuffer buffer;
  // Twenty presses, 'a' to 't': the first sixteen, 'a' to 'p', stay and the newest four are lost.
  for (int i = 0; i < 20; ++i) buffer.push(press(std::string(1, static_cast<char>('a' + i))));
  EXPECT_EQ(buffer.size(), 16u);
  KeyPress first;
  ASSERT_TRUE(buffer.pop(first));
  EXPECT_EQ(first.bytes[0], 'a');
  // After one pop fifteen presses remain, so index 14 is the last, 'a' + 15 = 'p'.
  EXPECT_EQ(buffer.at(14).bytes[0], 'p');
}

TEST(PollKey, RedirectedInputGivesItsBytesAndEndsTheProgramAtItsEnd) {
  TestPlatform platform;
  Keyboard keyboard{&platform, {}, true};
  platform.input_bytes = {'x', 0x00, 0x80, 0xFF, 0x82, 0xA0, 0x9F, 0x0D, 0x1B};
  EXPECT_EQ(poll_key(keyboard), "x");
  EXPECT_EQ(poll_key(keyboard), std::string(1, '\0'));  // nothing is dropped or translated
  EXPECT_EQ(poll_key(keyboard), "\x80");
  EXPECT_EQ(poll_key(keyboard), "\xFF");
  EXPECT_EQ(poll_key(keyboard), "\x82\xA0");
  EXPECT_EQ(poll_key(keyboard), "\x9F\x0D");  // a lead byte takes whatever follows
  EXPECT_EQ(poll_key(keyboard), "\x1B");
  EXPECT_EQ(error_of([&] { poll_key(keyboard); }), 0);
  try {
    // Polling again past the end must throw again, and the catch checks that it is a ProgramEnd
    // with error number 0.
    poll_key(keyboard);
    FAIL() << "the end of the input must end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.error_number, 0);
  }
}

// Half a character is never given out: the first poll already throws.
TEST(PollKey, LeadByteAtTheEndOfRedirectedInputEndsTheProgram) {
  TestPlatform platform;
  Keyboard keyboard{&platform, {}, true};
  platform.input_bytes = {0x82};
  EXPECT_THROW(poll_key(keyboard), ProgramEnd);
}

TEST(CharText, MakesBytesAndRefusesOtherCodes) {
  EXPECT_EQ(char_text({27}), "\x1B");
  EXPECT_EQ(char_text({0, 59}), std::string("\0;", 2));
  // 256 is the first code that does not fit in one byte.
  EXPECT_EQ(error_of([] { char_text({256}); }), 5);
}

}  // namespace
}  // namespace velumo::testing
