// write_text: placement, wrapping, scrolling, double-byte characters and control codes.
#include <gtest/gtest.h>

#include "support/screen_fixture.hpp"

namespace velumo::testing {
namespace {

const std::string BLANK_ROW(TEXT_COLUMNS, ' ');

std::string letters(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>('A' + i % 26);
  return out;
}

TEST(WriteText, LongMessageOnRow23WrapsScrollsTwiceAndLeavesTheLastRowAlone) {
  ScreenFixture f;
  f.at(25, 5);
  f.screen.text.put_single('K');
  f.screen.plane.pixels[0] = 9;
  const std::string message = letters(125);
  f.at(23, 60);
  write_text(f.screen, message);
  EXPECT_EQ(f.codes(21), row_with(60, message.substr(0, 21)));
  EXPECT_EQ(f.codes(22), message.substr(21, 80));
  EXPECT_EQ(f.codes(23), row_with(1, message.substr(101, 24)));
  EXPECT_EQ(f.codes(24), BLANK_ROW);
  EXPECT_EQ(f.codes(25), row_with(5, "K"));
  EXPECT_EQ(f.screen.text.cursor_row(), 24);
  EXPECT_EQ(f.screen.text.cursor_column(), 1);
  EXPECT_EQ(f.screen.plane.pixels[0], 9);
}

struct Cell {
  int row, column;
};

struct Placement {
  const char* name;
  Cell from;  // where the cursor stands before
  std::string text;
  int lands_on;        // the row where the text's first character lands
  std::string expect;  // that row's codes from column 1
  Cell cursor;         // where the cursor stands after
};

class WriteTextPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(WriteTextPlacement, LandsWhereExpected) {
  const Placement& p = GetParam();
  ScreenFixture f;
  f.at(p.from.row, p.from.column);
  write_text(f.screen, p.text);
  EXPECT_EQ(f.codes(p.lands_on), p.expect);
  EXPECT_EQ(f.screen.text.cursor_row(), p.cursor.row);
  EXPECT_EQ(f.screen.text.cursor_column(), p.cursor.column);
}

const Placement PLACEMENTS[] = {
    {.name = "ending_in_column_80_moves_down_once",
     .from = {5, 60},
     .text = letters(21),
     .lands_on = 5,
     .expect = row_with(60, letters(21)),
     .cursor = {6, 1}},
    {.name = "empty_text_is_only_a_line_end",
     .from = {5, 30},
     .text = "",
     .lands_on = 5,
     .expect = BLANK_ROW,
     .cursor = {6, 1}},
    {.name = "one_blank",
     .from = {7, 12},
     .text = " ",
     .lands_on = 7,
     .expect = BLANK_ROW,
     .cursor = {8, 1}},
    {.name = "tab_at_column_9_writes_eight_spaces",
     .from = {3, 9},
     .text = "\tX",
     .lands_on = 3,
     .expect = row_with(17, "X"),
     .cursor = {4, 1}},
    {.name = "tab_at_column_80_writes_one_space",
     .from = {3, 80},
     .text = "\tX",
     .lands_on = 4,
     .expect = row_with(1, "X"),
     .cursor = {5, 1}},
    {.name = "tab_past_the_edge_starts_the_next_row",
     .from = {3, 60},
     .text = letters(21) + "\tX",
     .lands_on = 4,
     .expect = row_with(9, "X"),
     .cursor = {5, 1}},
    {.name = "bell_moves_nothing",
     .from = {2, 4},
     .text = "A\aB",
     .lands_on = 2,
     .expect = row_with(4, "AB"),
     .cursor = {3, 1}},
    {.name = "line_feed_and_return_end_lines",
     .from = {2, 4},
     .text = "A\nB\rC",
     .lands_on = 4,
     .expect = row_with(1, "C"),
     .cursor = {5, 1}},
    {.name = "home",
     .from = {9, 9},
     .text = "A\vB",
     .lands_on = 1,
     .expect = row_with(1, "B"),
     .cursor = {2, 1}},
    {.name = "right_left_up_down",
     .from = {10, 10},
     .text = "\x1C\x1C"
             "A\x1D\x1D"
             "B\x1E"
             "C\x1F\x1F"
             "D",
     .lands_on = 9,
     .expect = row_with(12, "C"),
     .cursor = {12, 1}},
    {.name = "right_from_column_80_goes_to_the_next_row",
     .from = {10, 80},
     .text = "\x1C"
             "A",
     .lands_on = 11,
     .expect = row_with(1, "A"),
     .cursor = {12, 1}},
    {.name = "left_from_column_1_goes_to_column_80_above",
     .from = {10, 1},
     .text = "\x1D"
             "A",
     .lands_on = 9,
     .expect = row_with(80, "A"),
     .cursor = {10, 1}},
    {.name = "left_on_row_1_column_1_stays",
     .from = {1, 1},
     .text = "\x1D\x1E"
             "A",
     .lands_on = 1,
     .expect = row_with(1, "A"),
     .cursor = {2, 1}},
    {.name = "other_control_codes_are_characters",
     .from = {4, 1},
     .text = std::string("\0\x01\x06\x08\x0E\x1B\x7F", 7),
     .lands_on = 4,
     .expect = row_with(1, std::string("\0\x01\x06\x08\x0E\x1B\x7F", 7)),
     .cursor = {5, 1}},
    {.name = "lead_byte_before_carriage_return_is_lost",
     .from = {4, 1},
     .text = "A\x82\rB",
     .lands_on = 5,
     .expect = row_with(1, "B"),
     .cursor = {6, 1}},
    {.name = "lead_byte_before_ff_is_lost",
     .from = {4, 1},
     .text = "A\x82\xFF",
     .lands_on = 4,
     .expect = row_with(1, "A\xFF"),
     .cursor = {5, 1}},
    {.name = "lead_byte_at_the_end_stands_alone",
     .from = {4, 1},
     .text = "A\x82",
     .lands_on = 4,
     .expect = row_with(1, "A\x82"),
     .cursor = {5, 1}},
    {.name = "double_byte_character",
     .from = {6, 3},
     .text = "\x82\xA0Z",
     .lands_on = 6,
     .expect = row_with(3, "\x82\xA0Z"),
     .cursor = {7, 1}},
    {.name = "any_trail_byte_pairs",
     .from = {6, 3},
     .text = "\x82\x0A",
     .lands_on = 6,
     .expect = row_with(3, "\x82\x0A"),
     .cursor = {7, 1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteTextPlacement, ::testing::ValuesIn(PLACEMENTS),
                         [](const auto& info) { return std::string(info.param.name); });

// A text is written in blocks of eight cells where it can be, and tested for control codes and
// lead bytes eight bytes at a time, the last block overlapping the one before. Whatever the length,
// the column and the one unusual byte, the cells must be those of writing character by character.
TEST(WriteText, BlocksWriteWhatCharacterByCharacterWrites) {
  const char unusual[] = {
      '\x01',  // below 0x20, but a character of its own
      '\xB1',  // half-width katakana: 0x80 and up, a character of its own
      '\x7F',  // the last byte of the word test's range
  };
  for (int length = 1; length <= 40; ++length) {
    for (const int column : {1, 30, 80 - length + 1, 80 - length + 2}) {
      if (column < 1) continue;
      for (int position = -1; position < length; ++position) {
        for (const char odd : unusual) {
          std::string text = letters(length);
          if (position >= 0) text[position] = odd;
          ScreenFixture blocks, one_by_one;
          blocks.at(7, column);
          one_by_one.at(7, column);
          blocks.screen.text.set_colour(3);
          one_by_one.screen.text.set_colour(3);
          write_text(blocks.screen, text);
          for (const char code : text) {
            if (one_by_one.screen.text.cursor_column() > TEXT_COLUMNS)
              one_by_one.screen.text.line_end();
            one_by_one.screen.text.put_single(static_cast<std::uint8_t>(code));
          }
          one_by_one.screen.text.line_end();
          const std::string where = "length " + std::to_string(length) + ", column " +
                                    std::to_string(column) + ", odd byte at " +
                                    std::to_string(position);
          for (int row = 7; row <= 8; ++row) {
            for (int c = 1; c <= TEXT_COLUMNS; ++c) {
              ASSERT_EQ(blocks.screen.text.cell(row, c), one_by_one.screen.text.cell(row, c))
                  << where << ": row " << row << ", column " << c;
            }
          }
          ASSERT_EQ(blocks.screen.text.cursor_row(), one_by_one.screen.text.cursor_row()) << where;
          ASSERT_EQ(blocks.screen.text.cursor_column(), one_by_one.screen.text.cursor_column())
              << where;
          if (position < 0) break;  // no odd byte: once is enough
        }
      }
    }
  }
}

// The test that sends a text down the block path: one control code or lead byte anywhere, in any
// of the eight-byte words or their overlap, must be found.
TEST(WriteText, EveryControlCodeAndLeadByteIsFoundWherever) {
  for (int length = 1; length <= 40; ++length) {
    EXPECT_TRUE(all_characters(letters(length))) << length;
    for (int position = 0; position < length; ++position) {
      for (const char acting :
           {'\a', '\t', '\n', '\r', '\x1C', '\x1F', '\x81', '\x9F', '\xE0', '\xFC'}) {
        std::string text = letters(length);
        text[position] = acting;
        ASSERT_FALSE(all_characters(text)) << "code " << int(static_cast<unsigned char>(acting))
                                           << " at " << position << " of " << length;
      }
    }
  }
}

TEST(WriteText, DoubleByteCharacterNeverStraddlesTwoRows) {
  ScreenFixture f;
  f.at(6, 80);
  f.screen.text.put_single('Q');  // column 80 keeps what it showed
  f.at(6, 80);
  write_text(f.screen, "\x88\x9F");
  EXPECT_EQ(f.codes(6), row_with(80, "Q"));
  EXPECT_EQ(f.codes(7), row_with(1, "\x88\x9F"));
  EXPECT_EQ(f.parts(7).substr(0, 3), "lrs");
}

TEST(WriteText, CoveringOneHalfTurnsTheOtherIntoASpaceOfItsColour) {
  ScreenFixture f;
  f.screen.text.set_colour(3);
  f.at(2, 10);
  write_text(f.screen, "\x82\xA0\x82\xA2");  // two characters in columns 10..13
  f.screen.text.set_colour(5);
  f.at(2, 11);
  write_text(f.screen, "x");  // over the right half of the first
  f.at(2, 12);
  write_text(f.screen, "y");  // over the left half of the second
  EXPECT_EQ(f.codes(2), row_with(10, " xy "));
  EXPECT_EQ(f.parts(2).substr(9, 4), "ssss");
  EXPECT_EQ(f.screen.text.cell(2, 10).colour, 3);
  EXPECT_EQ(f.screen.text.cell(2, 13).colour, 3);
  EXPECT_EQ(f.screen.text.cell(2, 11).colour, 5);
}

TEST(WriteText, DoubleByteCharacterOverHalvesOfTwoOthersFreesBothPartners) {
  ScreenFixture f;
  f.at(2, 10);
  write_text(f.screen, "\x82\xA0\x82\xA2");
  f.at(2, 11);
  write_text(f.screen, "\x82\xA4");  // covers the right half of one and the left half of the next
  EXPECT_EQ(f.codes(2), row_with(10, " \x82\xA4 "));
  EXPECT_EQ(f.parts(2).substr(9, 4), "slrs");
}

TEST(WriteText, FormFeedBlanksTheTextButNotThePlane) {
  ScreenFixture f;
  f.screen.plane.pixels[1234] = 6;
  f.at(25, 1);
  f.screen.text.put_single('K');
  f.at(3, 3);
  write_text(f.screen, "AB\fC");
  EXPECT_EQ(f.codes(3), BLANK_ROW);
  EXPECT_EQ(f.codes(25), BLANK_ROW);
  EXPECT_EQ(f.codes(1), row_with(1, "C"));
  EXPECT_EQ(f.screen.plane.pixels[1234], 6);
}

TEST(WriteText, BellRingsThePlatform) {
  ScreenFixture f;
  write_text(f.screen, "\a\a");
  EXPECT_EQ(f.platform.bells, 2);
}

TEST(WriteText, TwentyRowScreenScrollsRowsOneToNineteen) {
  ScreenFixture f(20);
  f.at(1, 1);
  write_text(f.screen, "TOP");
  f.at(20, 1);
  write_text(f.screen, "LAST");  // the function-key row: written, then its line end scrolls 1..19
  EXPECT_EQ(f.codes(20), row_with(1, "LAST"));
  EXPECT_EQ(f.codes(19), BLANK_ROW);
  EXPECT_EQ(f.codes(1), BLANK_ROW);  // TOP scrolled away
  EXPECT_EQ(f.screen.text.cursor_row(), 19);
  EXPECT_EQ(f.screen.text.cursor_column(), 1);
}

TEST(WriteText, MovementKeysStayOnTheLastRowAndTheBottomOfTheScrollingArea) {
  ScreenFixture f;
  f.at(25, 80);
  write_text(f.screen, "\x1C\x1E\x1F");  // right from 80, up and down: all stay on row 25
  EXPECT_EQ(f.codes(25), BLANK_ROW);
  f.at(24, 80);
  write_text(f.screen,
             "\x1C\x1F"
             "A");                            // right from 80 and down stay on row 24
  EXPECT_EQ(f.codes(23), row_with(80, "A"));  // ... then A wraps, scrolling row 24 up
}

}  // namespace
}  // namespace velumo::testing
