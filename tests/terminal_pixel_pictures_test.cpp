// Pictures in pixels (sixels, kitty images) read back as a terminal would show them and held
// against the frame: every pixel at every whole scale, the black bars and padding round it, and
// after a change only the strips or rectangles that hold it.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>

#include "host/frame/changed_blocks.hpp"
#include "host/frame/frame.hpp"
#include "host/terminal/kitty_picture.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/sixel_encoder.hpp"
#include "host/terminal/sixel_picture.hpp"
#include "support/pixel_terminal.hpp"

namespace velumo::testing {
namespace {

// The 16 plane colours of one palette (any of 4,096) and the 8 text colours.
std::vector<std::uint32_t> machine_colours(std::mt19937& random) {
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < 16; ++i) {
    const auto level = [&] { return 17u * static_cast<std::uint32_t>(random() % 16); };
    colours.push_back(level() << 16 | level() << 8 | level());
  }
  for (std::uint8_t text = 0; text < 8; ++text) colours.push_back(text_rgb(text));
  return colours;
}

// Mostly black, as the display is: figures scattered over it in every colour, and a rectangle
// of noise; every edge of the frame lit, so that cropping or a shifted bar shows.
Frame scattered_frame(std::uint32_t seed) {
  std::mt19937 random(seed);
  const std::vector<std::uint32_t> colours = machine_colours(random);
  Frame frame;
  for (int i = 0; i < 400; ++i) {
    const int x = static_cast<int>(random() % (FRAME_WIDTH - 6));
    const int y = static_cast<int>(random() % (FRAME_HEIGHT - 6));
    const std::uint32_t colour = colours[random() % colours.size()];
    for (int k = 0; k < 5; ++k) {
      frame.pixels[static_cast<std::size_t>((y + k) * FRAME_WIDTH + x + k)] = colour;
      frame.pixels[static_cast<std::size_t>((y + k) * FRAME_WIDTH + x + 4 - k)] = colour;
    }
  }
  for (int y = 100; y < 140; ++y) {
    for (int x = 200; x < 300; ++x) {
      frame.pixels[static_cast<std::size_t>(y * FRAME_WIDTH + x)] =
          colours[random() % colours.size()];
    }
  }
  for (int x = 0; x < FRAME_WIDTH; ++x) {
    frame.pixels[static_cast<std::size_t>(x)] = colours[16 + 7];
    frame.pixels[static_cast<std::size_t>((FRAME_HEIGHT - 1) * FRAME_WIDTH + x)] = colours[16 + 2];
  }
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    frame.pixels[static_cast<std::size_t>(y * FRAME_WIDTH)] = colours[16 + 4];
    frame.pixels[static_cast<std::size_t>(y * FRAME_WIDTH + FRAME_WIDTH - 1)] = colours[16 + 1];
  }
  return frame;
}

// Where the frame's top-left pixel shows on the terminal's screen, and how large: the picture's
// cells centred, the frame where the layout puts it in them.
struct Placement {
  int left, top, width, height;
};
Placement placement_of(const PictureLayout& layout) {
  return {(layout.column - 1) * layout.cell_width + layout.frame_x,
          (layout.row - 1) * layout.cell_height + layout.frame_y, layout.shown_width,
          layout.shown_height};
}

// The first screen pixel that is not what it should be: the frame's pixel in the terminal's form
// of it inside the picture's cells (the nearest frame pixel where it is reduced), black
// everywhere else.
std::string first_difference(const Picture& screen, const Frame& frame, const PictureLayout& layout,
                             std::uint32_t (*shown)(std::uint32_t)) {
  const Placement at = placement_of(layout);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const int fx = x - at.left, fy = y - at.top;
      const bool inside_cells = x >= (layout.column - 1) * layout.cell_width &&
                                x < (layout.column - 1 + layout.columns) * layout.cell_width &&
                                y >= (layout.row - 1) * layout.cell_height &&
                                y < (layout.row - 1 + layout.rows) * layout.cell_height;
      std::uint32_t expected = 0;
      if (inside_cells && fx >= 0 && fy >= 0 && fx < at.width && fy < at.height) {
        expected = shown(frame.pixel(fx * FRAME_WIDTH / at.width, fy * FRAME_HEIGHT / at.height));
      }
      if (screen.at(x, y) != expected) {
        char text[120];
        std::snprintf(text, sizeof text, "screen pixel (%d, %d) is %06X, not %06X", x, y,
                      screen.at(x, y), expected);
        return text;
      }
    }
  }
  return {};
}

std::uint32_t exactly(std::uint32_t colour) {
  return colour;
}

struct Geometry {
  const char* name;
  TerminalSize size;
  TerminalAbilities abilities;
  int scale;
};

TerminalAbilities largest_sixel(int width, int height) {
  TerminalAbilities abilities;
  abilities.largest_sixel_width = width;
  abilities.largest_sixel_height = height;
  return abilities;
}

const Geometry GEOMETRIES[] = {
    {"1x on 8 x 16 cells: 400 rows in 67 bands", {82, 27, 82 * 8, 27 * 16}, {}, 1},
    {"1x on 6 x 13 cells: padded to whole cells, bars round it", {120, 40, 720, 520}, {}, 1},
    {"2x on 10 x 20 cells", {140, 45, 1400, 900}, largest_sixel(1400, 1400), 2},
    {"2x on 7 x 15 cells, odd bars", {200, 60, 1400, 900}, largest_sixel(1400, 1000), 2},
    {"a terminal too small for 1x: the whole frame reduced", {60, 20, 480, 320}, {}, 0},
    {"600 x 520 pixels (xterm as a VT340 at 100 x 40): reduced to 600 x 375",
     {100, 40, 600, 520},
     {},
     0},
};

PictureUpdate update_of(const Frame& frame, const ChangedBlocks& changed, bool whole) {
  static const TextLayer text(25);
  return {frame, changed, text, 0, whole};
}

// Black drawn, or left to the cells erased under the image (where the terminal shows empty
// sixels as those cells): the terminal shows the same either way.
constexpr bool BLACK_DRAWN_OR_LEFT[] = {true, false};

TEST(SixelPicture, ShowsEveryPixelInTheFramesOwnColoursAtEveryScale) {
  for (const Geometry& g : GEOMETRIES) {
    for (const bool black : BLACK_DRAWN_OR_LEFT) {
      SCOPED_TRACE(std::string(g.name) + (black ? ", black drawn" : ", black left to the cells"));
      const PictureLayout layout = fit_picture(PictureKind::sixels, g.size, g.abilities);
      ASSERT_EQ(layout.scale, g.scale);
      const Frame frame = scattered_frame(1);
      auto picture = make_sixel_picture(layout, black);
      ChangedBlocks all;
      all.mark_all();
      std::string out;
      picture->draw(update_of(frame, all, true), out);
      PixelTerminal terminal(g.size.columns, g.size.rows, layout.cell_width, layout.cell_height);
      ASSERT_TRUE(terminal.read(out)) << terminal.error();
      ASSERT_EQ(terminal.sixel_rows.size(), 1u);
      EXPECT_LE(terminal.colour_definitions, 24) << "one register for each colour, no more";
      EXPECT_EQ(first_difference(terminal.screen(), frame, layout, as_sixel_colour), "");
    }
  }
}

// A terminal paints every row of a band: the image ends with the last whole band inside the
// rows erased for it, which hold the whole frame, so that nothing is painted below them and
// nothing scrolls.
TEST(SixelPicture, SendsWholeBandsThatEndInsideThePicturesOwnRows) {
  struct Case {
    const char* name;
    int cell_width, cell_height;
    int rows, bands;
  };
  const Case cases[] = {
      {"8 x 16 cells: 26 rows, as 25 hold only 66 whole bands", 8, 16, 26, 69},
      {"10 x 19 cells (mlterm's own): 22 rows, 69 bands", 10, 19, 22, 69},
      {"7 x 14 cells: 29 rows, 67 bands", 7, 14, 29, 67},
      {"6 x 13 cells: 31 rows, 67 bands", 6, 13, 31, 67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TerminalSize size{120, 40, 120 * c.cell_width, 40 * c.cell_height};
    const PictureLayout layout = fit_picture(PictureKind::sixels, size);
    ASSERT_EQ(layout.scale, 1);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_LE(layout.frame_y + FRAME_HEIGHT, c.bands * SIXEL_BAND) << "the frame in whole bands";
    EXPECT_LE(c.bands * SIXEL_BAND, layout.image_height()) << "the bands inside the rows";
    auto picture = make_sixel_picture(layout);
    ChangedBlocks all;
    all.mark_all();
    std::string out;
    picture->draw(update_of(scattered_frame(2), all, true), out);
    const std::string raster = "\"1;1;" + std::to_string(layout.image_width()) + ";" +
                               std::to_string(c.bands * SIXEL_BAND);
    EXPECT_NE(out.find(raster), std::string::npos) << out.substr(0, 80);
    EXPECT_EQ(std::count(out.begin(), out.end(), '-'), c.bands - 1) << "bands between '-'";
  }
}

// The machine's 16 levels of a primary stay 16 colours in whole percentages, each nearer its own
// level than any other: what a terminal shows is one of the machine's colours.
TEST(SixelPicture, WholePercentagesKeepEveryLevelOfTheMachineApart) {
  for (std::uint32_t level = 0; level < 16; ++level) {
    const std::uint32_t shown = as_sixel_colour(17 * level) & 0xFF;
    EXPECT_LE(shown > 17 * level ? shown - 17 * level : 17 * level - shown, 2u) << level;
  }
}

// A few changed blocks: only the strips that hold them are sent, each from a cell's top edge and
// in whole bands, over their cells erased, and the screen then shows the new frame, with what
// went black black, whether black is drawn or left to the erased cells. Where there would be
// more strips than a terminal keeps images, the whole image is sent.
TEST(SixelPicture, SendsOnlyTheStripsThatChangedWhereBandsMeetCellEdges) {
  struct Case {
    const char* name;
    TerminalSize size;
    TerminalAbilities abilities;
    int strip;  // image rows, 0: whole images only
  };
  const Case cases[] = {
      {"8 x 16 cells: strips of 48 rows", {82, 27, 82 * 8, 27 * 16}, {}, 48},
      {"6 x 13 cells: strips of 78 rows", {120, 40, 720, 520}, {}, 78},
      {"2x on 10 x 20 cells: strips of 60 rows",
       {140, 45, 1400, 900},
       largest_sixel(1400, 1400),
       60},
      {"2x on 8 x 16 cells: 17 strips are more images than a terminal keeps",
       {170, 52, 1360, 832},
       largest_sixel(1400, 1400),
       0},
  };
  for (const Case& c : cases) {
    for (const bool black : BLACK_DRAWN_OR_LEFT) {
      SCOPED_TRACE(std::string(c.name) + (black ? ", black drawn" : ", black left to the cells"));
      const PictureLayout layout = fit_picture(PictureKind::sixels, c.size, c.abilities);
      auto picture = make_sixel_picture(layout, black);
      PixelTerminal terminal(c.size.columns, c.size.rows, layout.cell_width, layout.cell_height);
      const Frame before = scattered_frame(3);
      ChangedBlocks changed;
      changed.mark_all();
      std::string whole;
      picture->draw(update_of(before, changed, true), whole);
      ASSERT_TRUE(terminal.read(whole)) << terminal.error();

      // Three figures move: blocks on block rows 2, 12 and 24 (the last one); and the bar goes
      // black.
      Frame after = before;
      for (const auto& [x, y] : {std::pair{40, 40}, std::pair{300, 200}, std::pair{600, 390}}) {
        for (int k = 0; k < 8; ++k)
          after.pixels[static_cast<std::size_t>((y + k) * FRAME_WIDTH + x)] = 0xFF00FFu;
      }
      for (int y = 100; y < 140; ++y) {
        std::fill_n(after.pixels.begin() + y * FRAME_WIDTH + 200, 100, 0u);
      }
      changed.clear();
      compare_frames(before, after, changed);
      std::string strips;
      picture->draw(update_of(after, changed, false), strips);
      terminal.sixel_rows.clear();
      ASSERT_TRUE(terminal.read(strips)) << terminal.error();
      EXPECT_EQ(first_difference(terminal.screen(), after, layout, as_sixel_colour), "");
      if (c.strip == 0) {
        EXPECT_EQ(terminal.sixel_rows, std::vector<int>{layout.row});
        continue;
      }
      EXPECT_LT(strips.size(), whole.size() / 2);
      EXPECT_GE(terminal.sixel_rows.size(), 2u);
      for (const int row : terminal.sixel_rows) {
        EXPECT_EQ((row - layout.row) * layout.cell_height % c.strip, 0)
            << "a strip from row " << row;
      }
    }
  }
}

// A long run of palette changes brings ever new colours; each image numbers the registers of
// its own colours from 0, so no image needs more registers than it has colours, however many
// were shown before.
TEST(SixelPicture, EveryImageNeedsNoMoreRegistersThanItHasColours) {
  const PictureLayout layout = fit_picture(PictureKind::sixels, {82, 27, 82 * 8, 27 * 16});
  auto picture = make_sixel_picture(layout);
  PixelTerminal terminal(82, 27, 8, 16);
  Frame frame;  // black
  ChangedBlocks changed;
  changed.mark_all();
  std::string out;
  picture->draw(update_of(frame, changed, true), out);
  ASSERT_TRUE(terminal.read(out)) << terminal.error();
  EXPECT_EQ(terminal.highest_register, 0);
  for (std::uint32_t step = 1; step <= 40; ++step) {
    const Frame before = frame;
    // Sixteen colours never seen before in place of the last sixteen, beside black.
    for (std::uint32_t i = 0; i < 16; ++i) {
      frame.pixels[static_cast<std::size_t>((200 + i) * FRAME_WIDTH + 320)] =
          step << 12 | i << 4 | 1;
    }
    changed.clear();
    compare_frames(before, frame, changed);
    out.clear();
    terminal.highest_register = -1;
    picture->draw(update_of(frame, changed, false), out);
    ASSERT_TRUE(terminal.read(out)) << terminal.error();
    EXPECT_EQ(terminal.highest_register, 16) << "step " << step;
  }
  EXPECT_EQ(first_difference(terminal.screen(), frame, layout, as_sixel_colour), "");
}

TEST(KittyPicture, ReplacesOneImageInPlaceAndEditsOnlyTheRectanglesThatChanged) {
  for (const Geometry& g : GEOMETRIES) {
    SCOPED_TRACE(g.name);
    const PictureLayout layout = fit_picture(PictureKind::kitty, g.size, g.abilities);
    auto picture = make_kitty_picture(layout, true);
    PixelTerminal terminal(g.size.columns, g.size.rows, layout.cell_width, layout.cell_height);
    Frame frame = scattered_frame(5);
    ChangedBlocks changed;
    changed.mark_all();
    std::string whole;
    picture->draw(update_of(frame, changed, true), whole);
    ASSERT_TRUE(terminal.read(whole)) << terminal.error();
    EXPECT_EQ(first_difference(terminal.screen(), frame, layout, exactly), "");
    EXPECT_LT(whole.size(), 100'000u) << "a mostly black frame";

    // Two changes far apart: an edit each.
    const Frame before = frame;
    for (int k = 0; k < 30; ++k)
      frame.pixels[static_cast<std::size_t>((150 + k) * FRAME_WIDTH + 500 + k)] = 0x00FF00u;
    frame.pixels[static_cast<std::size_t>(330 * FRAME_WIDTH + 100)] = 0xFF00FFu;
    changed.clear();
    compare_frames(before, frame, changed);
    std::string edits;
    picture->draw(update_of(frame, changed, false), edits);
    ASSERT_TRUE(terminal.read(edits)) << terminal.error();
    EXPECT_EQ(first_difference(terminal.screen(), frame, layout, exactly), "");
    EXPECT_EQ(terminal.kitty_images_sent, 1) << "the image is sent once";
    EXPECT_EQ(terminal.kitty_edits, 2);
    EXPECT_EQ(terminal.kitty_deletions, 0);
    EXPECT_LT(edits.size(), whole.size() / 4);

    // A dozen changes near one another, as the message's letters are (eight rectangles): one
    // rectangle for them all, in as many pieces as it takes to keep each to one command.
    const int edits_before_letters = terminal.kitty_edits;
    const Frame scattered_change = frame;
    for (int k = 0; k < 12; ++k) {
      frame.pixels[static_cast<std::size_t>((100 + 8 * (k % 3)) * FRAME_WIDTH + 100 + 24 * k)] =
          0xFF0000u;
    }
    changed.clear();
    compare_frames(scattered_change, frame, changed);
    edits.clear();
    picture->draw(update_of(frame, changed, false), edits);
    ASSERT_TRUE(terminal.read(edits)) << terminal.error();
    EXPECT_EQ(first_difference(terminal.screen(), frame, layout, exactly), "");
    EXPECT_LE(terminal.kitty_edits - edits_before_letters, 3);

    // A band of noise right across: too much for one edit, sent in pieces that each are one.
    const Frame small_change = frame;
    std::mt19937 random(6);
    for (int y = 300; y < 340; ++y) {
      for (int x = 0; x < FRAME_WIDTH; ++x) {
        frame.pixels[static_cast<std::size_t>(y * FRAME_WIDTH + x)] = text_rgb(random() % 8);
      }
    }
    changed.clear();
    compare_frames(small_change, frame, changed);
    edits.clear();
    picture->draw(update_of(frame, changed, false), edits);
    ASSERT_TRUE(terminal.read(edits)) << terminal.error();
    EXPECT_EQ(first_difference(terminal.screen(), frame, layout, exactly), "");
    EXPECT_EQ(terminal.kitty_images_sent, 1);

    // Most of the frame changed: the whole image again, in its place, nothing erased under it.
    const Frame most_change = frame;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < FRAME_WIDTH; x += 5) {
        frame.pixels[static_cast<std::size_t>(y * FRAME_WIDTH + x)] = 0x808080u;
      }
    }
    changed.clear();
    compare_frames(most_change, frame, changed);
    edits.clear();
    const int edits_before = terminal.kitty_edits;
    picture->draw(update_of(frame, changed, false), edits);
    ASSERT_TRUE(terminal.read(edits)) << terminal.error();
    EXPECT_EQ(first_difference(terminal.screen(), frame, layout, exactly), "");
    EXPECT_EQ(terminal.kitty_images_sent, 2);
    EXPECT_EQ(terminal.kitty_edits, edits_before);
    EXPECT_EQ(edits.find("\x1b[2J"), std::string::npos);

    ASSERT_TRUE(terminal.read(picture->removal())) << terminal.error();
    EXPECT_EQ(terminal.kitty_deletions, 1);
  }
}

// A terminal that shows kitty images but ignores edits of them (Konsole) is sent each changed
// frame as a whole image, which replaces the one shown.
TEST(KittyPicture, WithoutEditsEachChangeIsTheWholeImageAgain) {
  const Geometry& g = GEOMETRIES[0];
  const PictureLayout layout = fit_picture(PictureKind::kitty, g.size, g.abilities);
  auto picture = make_kitty_picture(layout, false);
  PixelTerminal terminal(g.size.columns, g.size.rows, layout.cell_width, layout.cell_height);
  Frame frame = scattered_frame(5);
  ChangedBlocks changed;
  changed.mark_all();
  std::string out;
  picture->draw(update_of(frame, changed, true), out);
  for (int step = 1; step <= 3; ++step) {
    const Frame before = frame;
    frame.pixels[static_cast<std::size_t>((100 + step) * FRAME_WIDTH + 200)] = 0x00FF00u;
    changed.clear();
    compare_frames(before, frame, changed);
    picture->draw(update_of(frame, changed, false), out);
  }
  ASSERT_TRUE(terminal.read(out)) << terminal.error();
  EXPECT_EQ(first_difference(terminal.screen(), frame, layout, exactly), "");
  EXPECT_EQ(terminal.kitty_images_sent, 4);
  EXPECT_EQ(terminal.kitty_edits, 0);
}

}  // namespace
}  // namespace velumo::testing
