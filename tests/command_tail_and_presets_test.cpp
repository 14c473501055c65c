// The command tail's normalisation, the text operations, and the settings each preset chooses.
#include <gtest/gtest.h>

#include "display/display_program.hpp"
#include "support/screen_fixture.hpp"

namespace velumo::testing {
namespace {

// The tail passes through three rules: leading blanks go, a to z become capitals, and the first
// carriage return or NUL ends it. Case folding has to step over double-byte characters as pairs,
// but the search for the end does not, so a carriage return after the lead byte 0x82 still cuts
// there.
TEST(CommandTail, Normalises) {
  // The NUL case gives its length, 6, because a plain literal would end at the NUL and the bytes
  // after it would never reach the function.
  const std::pair<std::string, std::string> cases[] = {
      {" @5 hello", "@5 HELLO"},
      {"     @5", "@5"},
      {"\t@5", "\t@5"},  // only blanks are skipped
      {" @a", "@A"},
      {"", ""},
      {"    ", ""},
      {" hello  ", "HELLO  "},      // trailing blanks stay
      {" \x82\x61z", "\x82\x61Z"},  // a second byte that looks like "a" is not a letter
      {" \xB1\xDFq", "\xB1\xDFQ"},  // half-width katakana stay
      {" ab\rcd", "AB"},
      {std::string(" ab\0cd", 6), "AB"},
      {" a\x82\r", "A\x82"},  // a terminator in the second place still ends the tail
      {" {|}~`az", "{|}~`AZ"},
  };
  for (const auto& [raw, expected] : cases) EXPECT_EQ(command_tail(raw), expected) << raw;
}

TEST(TextOperations, CountBytesAndCheckTheirArguments) {
  // A count beyond the end gives the whole text, and zero gives an empty one. Only a negative
  // count raises error 5.
  EXPECT_EQ(left_text("A", 2), "A");
  EXPECT_EQ(left_text("", 2), "");
  EXPECT_EQ(left_text("ABC", 0), "");
  EXPECT_EQ(left_text("\x82\xA0", 1), "\x82");  // a double-byte character can be cut
  EXPECT_EQ(right_text("", 1), "");
  EXPECT_EQ(right_text("@7", 1), "7");
  EXPECT_EQ(error_of([] { left_text("A", -1); }), 5);
  EXPECT_EQ(error_of([] { right_text("A", -1); }), 5);

  // Positions start at 1 and the target never grows: writing "xyz" at 4 in the five bytes of
  // "ABCDE" has room for two, giving "ABCxy". A position past the last byte is error 5, so an
  // empty text has no valid position at all.
  Text one = "X";
  overwrite_text(one, 1, 2, "  ");
  EXPECT_EQ(one, " ");
  Text longer = "ABCDE";
  overwrite_text(longer, 4, 5, "xyz");
  EXPECT_EQ(longer, "ABCxy");
  Text empty;
  EXPECT_EQ(error_of([&] { overwrite_text(empty, 1, 2, "  "); }), 5);
  EXPECT_EQ(error_of([&] { overwrite_text(longer, 0, 1, "a"); }), 5);
  EXPECT_EQ(error_of([&] { overwrite_text(longer, 6, 1, "a"); }), 5);
  EXPECT_EQ(error_of([&] { overwrite_text(longer, 1, -1, "a"); }), 5);

  // A text that is the start of a longer one is less, so a trailing blank is enough to make two
  // texts unequal.
  EXPECT_EQ(compare_texts("@5", "@5 "), Ordering::less);
  EXPECT_EQ(compare_texts("", "q"), Ordering::less);
  EXPECT_EQ(compare_texts("q", "Q"), Ordering::greater);
  EXPECT_EQ(compare_texts("\x80", "\x7F"), Ordering::greater);  // bytes compare unsigned
  EXPECT_EQ(compare_texts("@5", "@5"), Ordering::equal);
  EXPECT_EQ(text_value("7"), 7.0);
}

// The rows below fill these fields by position, and four share a type, so reordering them would
// still compile but check the wrong settings.
struct Preset {
  std::string raw_tail;
  float colour_range, restart_odds, scatter_limit, star_enabled;
  std::string message;
};

TEST(StartUp, SettlesTheSettingsOfEachPreset) {
  // A recognised preset is blanked out, not removed: "@3 HELLO" becomes two blanks, then its own
  // blank, then HELLO. Only the digit right after a leading @ counts, so "@59" picks 5 and leaves
  // the 9. Any other tail keeps the same settings as an empty one and stays whole as the message.
  // Digits five apart, such as 0 and 5, differ only in colour_range.
  const Preset cases[] = {
      {"", 15, 35000, 395, 0, ""},
      {" @0", 15, 5000, 395, 0, "  "},
      {" @1", 15, 35000, 396, 0, "  "},
      {" @2", 15, 5000, 396, 0, "  "},
      {" @3 hello", 15, 35000, 396, 1, "   HELLO"},
      {" @4", 15, 35000, 395, 1, "  "},
      {" @5 hello", 7, 5000, 395, 0, "   HELLO"},
      {" @6", 7, 35000, 396, 0, "  "},
      {" @7", 7, 5000, 396, 0, "  "},
      {" @8", 7, 35000, 396, 1, "  "},
      {" @9", 7, 35000, 395, 1, "  "},
      {"    @5", 7, 5000, 395, 0, "  "},
      {" @59", 7, 5000, 395, 0, "  9"},
      {" \t@5", 15, 35000, 395, 0, "\t@5"},
      {" @a", 15, 35000, 395, 0, "@A"},
      {" @", 15, 35000, 395, 0, "@"},
      {" 5", 15, 35000, 395, 0, "5"},
      {" hello @3", 15, 35000, 395, 0, "HELLO @3"},
  };
  // Each case starts a new machine, so no setting carries over from the preset before it.
  for (const Preset& c : cases) {
    TestPlatform platform;
    MachineSetup setup;
    setup.raw_command_tail = c.raw_tail;
    Machine machine(platform, setup);
    const DisplayState state = start_up(machine);
    EXPECT_EQ(state.settings.colour_range.value, c.colour_range) << c.raw_tail;
    EXPECT_EQ(state.settings.restart_odds.value, c.restart_odds) << c.raw_tail;
    EXPECT_EQ(state.settings.scatter_limit.value, c.scatter_limit) << c.raw_tail;
    EXPECT_EQ(state.settings.star_enabled.value, c.star_enabled) << c.raw_tail;
    EXPECT_EQ(state.message_text, c.message) << c.raw_tail;
    EXPECT_EQ(state.star_step.value, 1.0f);
  }
}

}  // namespace
}  // namespace velumo::testing
