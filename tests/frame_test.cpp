// Frames composed from the text layer and the graphics plane, and their PNG screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/frame/png_file.hpp"
#include "host/glyphs/font.hpp"
#include "support/picture.hpp"

namespace velumo {
namespace {

constexpr std::uint32_t BLACK = 0x000000, BLUE = 0x0000FF, GREEN = 0x00FF00, CYAN = 0x00FFFF,
                        RED = 0xFF0000, MAGENTA = 0xFF00FF, YELLOW = 0xFFFF00, WHITE = 0xFFFFFF;

constexpr std::uint64_t MS = 1'000'000;

// A plane of diagonal stripes in all sixteen indices under the default palette, and text on top.
struct Scene {
  explicit Scene(int rows = 25) : text(rows) {
    set_default_palette(plane);
    for (int y = 0; y < PLANE_HEIGHT; ++y) {
      for (int x = 0; x < PLANE_WIDTH; ++x) plane.pixels[y * PLANE_WIDTH + x] = (x + y) % 16;
    }
  }

  void put(int row, int column, std::uint8_t colour, std::uint8_t code) {
    text.move_cursor(row, column);
    text.set_colour(colour);
    text.put_single(code);
  }

  const Frame& compose(std::uint64_t timeline_ns = 0) {
    compose_frame(text, plane, Font::builtin(), timeline_ns, frame);
    return frame;
  }

  TextLayer text;
  GraphicsPlane plane;
  Frame frame;
};

// The default palette's colour of the stripe at a pixel, written out by hand.
std::uint32_t stripe(int x, int y) {
  constexpr std::uint32_t DEFAULT_COLOURS[16] = {
      BLACK,    BLUE,     GREEN,    CYAN,     RED,      MAGENTA,  YELLOW,   WHITE,
      0x777777, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAAAA00, 0xAAAAAA};
  return DEFAULT_COLOURS[(x + y) % 16];
}

bool lit(const GlyphCell& glyph, int x, int y) {
  return glyph[y] & (0x80 >> x);
}

// Every pixel of the cell at (row, column), top-left of the glyph at `glyph_top` within the cell:
// `on` where the glyph (inverted for reverse) is lit, the plane elsewhere.
void expect_cell(const Frame& frame, int row, int column, int cell_height, const GlyphCell& glyph,
                 bool reverse, std::uint32_t on) {
  const int glyph_top = (cell_height - 16) / 2;
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int g = y - glyph_top;
      const bool dot = (g >= 0 && g < 16 && lit(glyph, x, g)) != reverse;
      const int px = (column - 1) * 8 + x, py = (row - 1) * cell_height + y;
      ASSERT_EQ(frame.pixel(px, py), dot ? on : stripe(px, py))
          << "cell dot (" << x << ", " << y << ")";
    }
  }
}

TEST(Frame, ThePlaneShowsThroughThePaletteAtSeventeenStepsPerLevel) {
  Scene scene;
  const Frame& frame = scene.compose();
  for (int y = 0; y < PLANE_HEIGHT; y += 7) {
    for (int x = 0; x < PLANE_WIDTH; x += 3)
      ASSERT_EQ(frame.pixel(x, y), stripe(x, y)) << x << "," << y;
  }

  const struct {
    std::uint8_t value;
    std::uint32_t rgb;
  } changes[] = {{0, BLACK}, {3, CYAN}, {8, 0x777777}, {12, 0xAA0000}, {15, 0xAAAAAA}};
  for (const auto& c : changes) {
    scene.plane.palette[5] = c.value;
    scene.compose();
    SCOPED_TRACE(int{c.value});
    EXPECT_EQ(frame.pixel(5, 0), c.rgb);        // index 5
    EXPECT_EQ(frame.pixel(639, 6), c.rgb);      // index (639 + 6) % 16 = 5
    EXPECT_EQ(frame.pixel(4, 0), RED);          // index 4 keeps its colour
    EXPECT_EQ(frame.pixel(11, 399), 0x00AA00);  // index 10
  }
}

TEST(Frame, AHiddenPlaneIsBlackUnderTheText) {
  Scene scene;
  scene.plane.shown = false;
  scene.put(1, 1, 7, 0x87);  // full block
  const Frame& frame = scene.compose();
  EXPECT_EQ(frame.pixel(3, 3), WHITE);
  for (int y = 0; y < PLANE_HEIGHT; y += 5) {
    for (int x = 8; x < PLANE_WIDTH; x += 3) ASSERT_EQ(frame.pixel(x, y), BLACK) << x << "," << y;
  }
}

TEST(Frame, GlyphDotsTakeTheTextColourAndTheRestOfTheCellShowsThePlane) {
  const struct {
    std::uint8_t colour;
    std::uint32_t rgb;
    bool reverse;
  } cases[] = {{0, BLACK, false},    {1, BLUE, false},       {2, GREEN, false},   {3, CYAN, false},
               {4, RED, false},      {5, MAGENTA, false},    {6, YELLOW, false},  {7, WHITE, false},
               {8 + 2, GREEN, true}, {8 + 5, MAGENTA, true}, {8 + 7, WHITE, true}};
  for (const auto& c : cases) {
    Scene scene;
    scene.put(3, 7, c.colour, 'A');
    scene.put(25, 80, c.colour, '$');  // the last cell of the screen
    const Frame& frame = scene.compose();
    SCOPED_TRACE(int{c.colour});
    expect_cell(frame, 3, 7, 16, Font::builtin().single('A'), c.reverse, c.rgb);
    expect_cell(frame, 25, 80, 16, Font::builtin().single('$'), c.reverse, c.rgb);
    expect_cell(frame, 3, 8, 16, BLANK_GLYPH, false, 0);  // the neighbour is untouched
  }
}

TEST(Frame, ReverseLightsBlankCellsWhole) {
  Scene scene;
  scene.put(2, 1, 8 + 6, ' ');
  scene.put(2, 2, 8 + 6, 0x00);
  const Frame& frame = scene.compose();
  for (int x = 0; x < 16; ++x) {
    for (int y = 16; y < 32; ++y) ASSERT_EQ(frame.pixel(x, y), YELLOW) << x << "," << y;
  }
}

TEST(Frame, DoubleByteCharactersDrawBothHalves) {
  Scene scene;
  scene.text.move_cursor(4, 79);
  scene.text.set_colour(6);
  scene.text.put_double(0x82, 0xA0);  // あ in the last two columns
  scene.text.move_cursor(5, 1);
  scene.text.set_colour(8 + 1);
  scene.text.put_double(0x82, 0x20);  // a pair that is no character
  const Frame& frame = scene.compose();
  const Font& font = Font::builtin();
  expect_cell(frame, 4, 79, 16, font.left_half(0x82, 0xA0), false, YELLOW);
  expect_cell(frame, 4, 80, 16, font.right_half(0x82, 0xA0), false, YELLOW);
  expect_cell(frame, 5, 1, 16, font.left_half(0x82, 0x20), true, BLUE);
  expect_cell(frame, 5, 2, 16, font.right_half(0x82, 0x20), true, BLUE);
  EXPECT_NE(font.left_half(0x82, 0x20), BLANK_GLYPH);
}

TEST(Frame, BlinkingTextIsHiddenOneQuarterOfEverySecond) {
  const struct {
    std::uint64_t time_ns;
    bool shown;
  } moments[] = {{0, true},         {500 * MS, true},  {749 * MS, true},   {750 * MS, false},
                 {999 * MS, false}, {1000 * MS, true}, {3800 * MS, false}, {3600 * MS, true}};
  for (const auto& m : moments) {
    Scene scene;
    scene.put(1, 1, 16 + 4, 'W');  // blinking red
    scene.put(1, 2, 24 + 2, 'W');  // blinking reverse green
    scene.put(1, 3, 4, 'W');       // steady red
    const Frame& frame = scene.compose(m.time_ns);
    SCOPED_TRACE(m.time_ns);
    const GlyphCell& w = Font::builtin().single('W');
    expect_cell(frame, 1, 1, 16, m.shown ? w : BLANK_GLYPH, false, RED);
    expect_cell(frame, 1, 2, 16, m.shown ? w : BLANK_GLYPH, m.shown, GREEN);
    expect_cell(frame, 1, 3, 16, w, false, RED);
  }
}

TEST(Frame, TwentyRowCellsKeepTwoBlankLinesAboveAndBelowTheGlyph) {
  Scene scene(20);
  scene.put(2, 1, 7, 0x87);      // full block: every dot of the glyph lit
  scene.put(20, 3, 8 + 4, 'g');  // reverse, on the last row, at the bottom of the plane
  const Frame& frame = scene.compose();
  for (int y = 20; y < 40; ++y) {
    const bool glyph_line = y >= 22 && y < 38;
    ASSERT_EQ(frame.pixel(4, y), glyph_line ? WHITE : stripe(4, y)) << y;
  }
  expect_cell(frame, 2, 1, 20, Font::builtin().single(0x87), false, WHITE);
  expect_cell(frame, 20, 3, 20, Font::builtin().single('g'), true, RED);
  EXPECT_EQ(frame.pixel(17, 399), RED);  // a blank line of the reverse cell, lit
}

TEST(Screenshot, APngReadBackEqualsTheFrame) {
  Scene scene;
  scene.put(1, 1, 3, 'Q');
  scene.put(12, 40, 8 + 5, 0x5C);
  Frame frame = scene.compose();
  // Each primary different at every pixel, so that a swapped channel or a shifted row shows.
  for (int i = 0; i < FRAME_WIDTH * 10; ++i)
    frame.pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) >> 8;

  const std::string by_path = ::testing::TempDir() + "velumo_frame_test_a.png";
  const std::string by_file = ::testing::TempDir() + "velumo_frame_test_b.png";
  ASSERT_EQ(write_png(by_path, frame), std::nullopt);
  std::FILE* file = std::fopen(by_file.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(write_png(file, frame), std::nullopt);
  std::fclose(file);

  for (const std::string& path : {by_path, by_file}) {
    // Read back with libpng's own reader, as 8-bit RGB.
    const testing::Picture picture = testing::read_png(path);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);
    for (int y = 0; y < FRAME_HEIGHT; ++y) {
      for (int x = 0; x < FRAME_WIDTH; ++x) {
        ASSERT_EQ(picture.at(x, y), frame.pixel(x, y)) << path << " at " << x << "," << y;
      }
    }
    std::remove(path.c_str());
  }
}

TEST(Screenshot, WriteFailuresComeBackAsOneLine) {
  const Frame frame;
  const std::string nowhere = ::testing::TempDir() + "velumo_no_such_dir/shot.png";
  const auto unopenable = write_png(nowhere, frame);
  ASSERT_TRUE(unopenable);
  EXPECT_NE(unopenable->find(nowhere), std::string::npos) << *unopenable;

  // A stream open only for reading: libpng's first write fails inside the encoder.
  const std::string existing = ::testing::TempDir() + "velumo_frame_test_read_only.png";
  std::fclose(std::fopen(existing.c_str(), "wb"));
  std::FILE* read_only = std::fopen(existing.c_str(), "rb");
  ASSERT_NE(read_only, nullptr);
  const auto unwritable = write_png(read_only, frame);
  std::fclose(read_only);
  std::remove(existing.c_str());
  ASSERT_TRUE(unwritable);
  EXPECT_EQ(unwritable->find('\n'), std::string::npos) << *unwritable;

  // A full disk that shows only when the buffered rest is flushed.
  if (std::FILE* full = std::fopen("/dev/full", "wb")) {
    const auto no_space = write_png(full, frame);
    std::fclose(full);
    ASSERT_TRUE(no_space);
    EXPECT_NE(no_space->find("space"), std::string::npos) << *no_space;
  }
}

}  // namespace
}  // namespace velumo
