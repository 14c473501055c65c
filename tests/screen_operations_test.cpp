// The limits of set_text_position, set_text_colour, plot_point and set_palette_entry, and what
// clear_screen and reset_palette touch.
#include <gtest/gtest.h>

#include "support/screen_fixture.hpp"

namespace velumo::testing {
namespace {

// Each case builds its own ScreenFixture, runs an operation on its screen and reads the text
// layer, plane or palette back. Where refusal matters, error_of turns the call into a number, with
// 0 for accepted, and the state is compared as well, because a refused call must change nothing.
// The limit tests are tables of values on either side of a boundary. The last two tests first fill
// several parts of the screen, then check which parts the operation resets and which it keeps.
struct PositionCase {
  int rows;
  std::int16_t row, column;
  int error;  // 0: accepted
  int expect_row, expect_column;
};

// Accepted values wrap before the screen limits apply: column 336 becomes 80 and passes, 337
// becomes 81 and is refused, and row 256 becomes 0 and is refused. The row limit follows the
// fixture, so row 21 fails on a 20-row screen.
TEST(SetTextPosition, ChecksTwelveBitsThenTheScreenModulo256) {
  const PositionCase cases[] = {
      {25, 1, 1, 0, 1, 1},    {25, 25, 80, 0, 25, 80}, {25, 257, 1, 0, 1, 1},
      {25, 1, 336, 0, 1, 80}, {25, 1, 337, 5, 0, 0},   {25, 281, 1, 0, 25, 1},
      {25, 256, 1, 5, 0, 0},  {25, -1, 1, 5, 0, 0},    {25, 4096, 1, 5, 0, 0},
      {25, 1, 4096, 5, 0, 0}, {25, 26, 1, 5, 0, 0},    {25, 0, 1, 5, 0, 0},
      {25, 1, 0, 5, 0, 0},    {25, 1, 81, 5, 0, 0},    {20, 20, 1, 0, 20, 1},
      {20, 21, 1, 5, 0, 0},   {20, 23, 60, 5, 0, 0},   {25, 4095, 1, 5, 0, 0},
  };
  for (const PositionCase& c : cases) {
    ScreenFixture f(c.rows);
    // No accepted case ends at (3, 4), so a cursor still there shows that nothing moved it.
    f.at(3, 4);
    const int error = error_of([&] { set_text_position(f.screen, c.row, c.column); });
    EXPECT_EQ(error, c.error) << "rows " << c.rows << ", position (" << c.row << ", " << c.column
                              << ")";
    const int want_row = c.error ? 3 : c.expect_row;  // a refused position leaves the cursor
    const int want_column = c.error ? 4 : c.expect_column;
    EXPECT_EQ(f.screen.text.cursor_row(), want_row) << c.row << ", " << c.column;
    EXPECT_EQ(f.screen.text.cursor_column(), want_column) << c.row << ", " << c.column;
  }
}

TEST(SetTextColour, AcceptsZeroToThirtyOne) {
  const std::pair<std::int16_t, int> cases[] = {{0, 0},  {7, 0},  {31, 0},
                                                {32, 5}, {-1, 5}, {255, 5}};
  for (const auto& [colour, error] : cases) {
    ScreenFixture f;
    // Colour 4 is not in the table, so a refused colour that was stored anyway would show.
    f.screen.text.set_colour(4);
    EXPECT_EQ(error_of([&] { set_text_colour(f.screen, colour); }), error) << colour;
    EXPECT_EQ(f.screen.text.text_colour(), error ? 4 : colour) << colour;
  }
}

TEST(PlotPoint, DrawsOnThePlaneOnlyRoundingHalvesToEven) {
  struct Case {
    float x, y;
    std::int16_t colour;
    int set_x, set_y;  // -1: nothing drawn
  };
  const Case cases[] = {
      {639, 399, 3, 639, 399}, {0, 0, 14, 0, 0},       {640, 0, 3, -1, -1},    {0, 400, 3, -1, -1},
      {-1, 10, 3, -1, -1},     {10.5f, 20, 3, 10, 20}, {11.5f, 20, 3, 12, 20}, {-0.5f, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    ScreenFixture f;
    EXPECT_EQ(error_of([&] { plot_point(f.screen, Single{c.x}, Single{c.y}, c.colour); }), 0);
    int lit = 0;
    // Counting over the whole plane also catches a point drawn in the wrong place, such as x = 640
    // spilling into the next row. This needs every colour in the table to be non-zero.
    for (const auto pixel : f.screen.plane.pixels) lit += pixel != 0;
    if (c.set_x < 0) {
      EXPECT_EQ(lit, 0) << c.x << ", " << c.y;
    } else {
      EXPECT_EQ(lit, 1) << c.x << ", " << c.y;
      EXPECT_EQ(f.screen.plane.pixel(c.set_x, c.set_y), c.colour) << c.x << ", " << c.y;
    }
  }
}

// 3e9 exceeds the int32 maximum of 2147483647 and raises error 6, while 2e9 still converts and is
// merely off the plane.
TEST(PlotPoint, CoordinateBeyondThirtyTwoBitsIsOverflow) {
  ScreenFixture f;
  EXPECT_EQ(error_of([&] { plot_point(f.screen, Single{3e9f}, Single{0}, 1); }), 6);
  EXPECT_EQ(error_of([&] { plot_point(f.screen, Single{0}, Single{-3e9f}, 1); }), 6);
  EXPECT_EQ(error_of([&] { plot_point(f.screen, Single{2e9f}, Single{0}, 1); }),
            0);  // off the plane
}

// 9 is binary 1001 and leaves 1; 14 is 1110 and leaves 6.
TEST(PlotPoint, EightColourModelKeepsTheLowThreeBits) {
  ScreenFixture f(25, ColourModel::eight_colour);
  plot_point(f.screen, Single{5}, Single{5}, 9);
  plot_point(f.screen, Single{6}, Single{5}, 14);
  EXPECT_EQ(f.screen.plane.pixel(5, 5), 1);
  EXPECT_EQ(f.screen.plane.pixel(6, 5), 6);
}

// Colour -1 is accepted even with index 99, so it takes precedence over the index check; -2 is
// refused like any other bad colour.
TEST(SetPaletteEntry, RefusesEntriesTheModelLacksAndIgnoresMinusOne) {
  struct Case {
    ColourModel model;
    std::int16_t index;
    std::int32_t colour;
    int error;
  };
  const Case cases[] = {
      {ColourModel::sixteen_colour, 5, 12, 0},  {ColourModel::sixteen_colour, 15, 15, 0},
      {ColourModel::sixteen_colour, 0, 0, 0},   {ColourModel::sixteen_colour, 16, 1, 5},
      {ColourModel::sixteen_colour, 3, 16, 5},  {ColourModel::sixteen_colour, -1, 1, 5},
      {ColourModel::sixteen_colour, 3, -2, 5},  {ColourModel::sixteen_colour, 3, -1, 0},
      {ColourModel::sixteen_colour, 99, -1, 0}, {ColourModel::eight_colour, 2, 7, 0},
      {ColourModel::eight_colour, 2, 8, 5},     {ColourModel::eight_colour, 8, 1, 5},
  };
  for (const Case& c : cases) {
    ScreenFixture f(25, c.model);
    const auto before = f.screen.plane.palette;
    EXPECT_EQ(error_of([&] { set_palette_entry(f.screen, c.index, c.colour); }), c.error)
        << c.index << ", " << c.colour;
    auto expected = before;
    // The test for -1 also keeps index 99 from being used as a subscript here.
    if (c.error == 0 && c.colour != -1) expected[c.index] = static_cast<std::uint8_t>(c.colour);
    EXPECT_EQ(f.screen.plane.palette, expected) << c.index << ", " << c.colour;
  }
  // Entry 10 is refused whatever the colour, including 0 to 7, which this model has.
  for (int colour = 0; colour <= 15; ++colour) {
    ScreenFixture f(25, ColourModel::eight_colour);
    EXPECT_EQ(error_of([&] { set_palette_entry(f.screen, 10, colour); }), 5) << colour;
  }
}

TEST(ClearScreen, EmptiesBothLayersKeepsPaletteAndColour) {
  ScreenFixture f;
  set_palette_entry(f.screen, 5, 12);
  set_text_colour(f.screen, 3);
  f.at(25, 1);
  f.screen.text.put_single('K');
  f.at(12, 40);
  write_text(f.screen, "HELLO");
  plot_point(f.screen, Single{100}, Single{100}, 5);
  clear_screen(f.screen);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(f.codes(row), std::string(80, ' ')) << row;
  // The cleared cell takes the default colour, not the current colour 3, which itself survives the
  // clear.
  EXPECT_EQ(f.screen.text.cell(12, 40).colour, DEFAULT_TEXT_COLOUR);
  EXPECT_EQ(f.screen.plane.pixel(100, 100), 0);
  EXPECT_EQ(f.screen.plane.palette[5], 12);
  EXPECT_EQ(f.screen.text.text_colour(), 3);
  EXPECT_EQ(f.screen.text.cursor_row(), 1);
  EXPECT_EQ(f.screen.text.cursor_column(), 1);
}

TEST(ResetPalette, RestoresEveryEntryAndNoPixel) {
  ScreenFixture f;
  plot_point(f.screen, Single{1}, Single{1}, 5);
  // Entry 1 gets 15 and entry 15 gets 1; only entry 8 receives its own number.
  for (int i = 1; i <= 15; ++i) set_palette_entry(f.screen, i, 16 - i);
  reset_palette(f.screen);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(f.screen.plane.palette[i], i);
  // Pixels hold palette indexes, so this one stays 5 while the colour behind entry 5 goes from 11
  // back to 5.
  EXPECT_EQ(f.screen.plane.pixel(1, 1), 5);
}

}  // namespace
}  // namespace velumo::testing
