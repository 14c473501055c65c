// The picture in symbols: the frame reduced to cells of sextants, and those cells printed in the
// colours the terminal has.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/terminal/chafa_picture.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/sextant_cells.hpp"

namespace velumo {
namespace {

constexpr std::uint32_t BLACK = 0x000000, RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF,
                        YELLOW = 0xFFFF00, WHITE = 0xFFFFFF;

void paint(Frame& frame, int x, int y, int width, int height, std::uint32_t colour) {
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      frame.pixels[static_cast<std::size_t>(row * FRAME_WIDTH + column)] = colour;
    }
  }
}

Frame filled(std::uint32_t colour) {
  Frame frame;
  paint(frame, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, colour);
  return frame;
}

// The colour a cell shows on sub-cell k.
std::uint32_t shown(const SextantCell& cell, int k) {
  return cell.sextants >> k & 1 ? cell.foreground : cell.background;
}

std::vector<SextantCell> reduced(const Frame& frame, int columns, int rows) {
  SextantReduction reduction(columns, rows);
  std::vector<SextantCell> cells;
  reduction.reduce(frame, cells);
  EXPECT_EQ(cells.size(), static_cast<std::size_t>(columns * rows));
  return cells;
}

// On 80 x 25 cells, a cell is the 8 x 16 pixels of a text cell; its sub-cells are 4 pixels wide
// and 5 or 6 high. These are pixels well inside sub-cell k of the cell at (column, row).
int inner_x(int column, int k) {
  return 8 * column + 4 * (k % 2) + 1;
}
int inner_y(int row, int k) {
  constexpr int TOPS[] = {1, 6, 12};
  return 16 * row + TOPS[k / 2];
}

TEST(SextantCharacter, BlankFullBlockHalvesAndSextantsInTheirUnicodeOrder) {
  struct Case {
    std::uint8_t sextants;
    char32_t character;
  };
  const Case cases[] = {
      {0x00, U' '},          {0x3F, U'\u2588'},     {0x15, U'\u258C'},     {0x2A, U'\u2590'},
      {0x01, U'\U0001FB00'}, {0x02, U'\U0001FB01'}, {0x03, U'\U0001FB02'}, {0x14, U'\U0001FB13'},
      {0x16, U'\U0001FB14'}, {0x29, U'\U0001FB27'}, {0x2B, U'\U0001FB28'}, {0x3E, U'\U0001FB3B'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sextant_character(c.sextants), c.character) << "sextants " << int{c.sextants};
  }
  // Every pattern has a character of its own.
  std::vector<char32_t> all;
  for (int s = 0; s <= 0x3F; ++s) all.push_back(sextant_character(static_cast<std::uint8_t>(s)));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(SextantReduction, AFlatFrameGivesFlatCellsOnAnyNumberOfCells) {
  struct Layout {
    int columns, rows;
  };
  // The last has more sub-cells than the frame has pixels each way.
  const Layout layouts[] = {{1, 1}, {77, 24}, {96, 30}, {80, 25}, {400, 150}};
  for (const Layout& layout : layouts) {
    for (const std::uint32_t colour : {BLACK, 0x445566u, WHITE}) {
      SCOPED_TRACE(::testing::Message()
                   << layout.columns << " x " << layout.rows << ", colour " << std::hex << colour);
      const std::vector<SextantCell> cells = reduced(filled(colour), layout.columns, layout.rows);
      int wrong = 0;
      for (const SextantCell& cell : cells) {
        if (cell.sextants != 0 || cell.background != colour) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(SextantReduction, AFigureShowsInItsSubCellInItsHueOverTheBlackAroundIt) {
  struct Case {
    int column, row, k;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {0, 0, 0, RED}, {5, 3, 3, GREEN}, {40, 12, 4, YELLOW}, {79, 24, 5, BLUE}, {13, 7, 1, WHITE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "cell " << c.column << ", " << c.row << ", sub-cell " << c.k);
    Frame frame = filled(BLACK);
    paint(frame, inner_x(c.column, c.k), inner_y(c.row, c.k), 2, 2, c.colour);
    const std::vector<SextantCell> cells = reduced(frame, 80, 25);
    for (int i = 0; i < 80 * 25; ++i) {
      const SextantCell& cell = cells[static_cast<std::size_t>(i)];
      if (i != c.row * 80 + c.column) {
        ASSERT_EQ(cell, SextantCell{}) << "cell " << i;
        continue;
      }
      EXPECT_EQ(cell.sextants, 1 << c.k) << "the figure is the foreground, where it is";
      EXPECT_EQ(cell.background, BLACK);
      // Four lit pixels of the sub-cell's 20 or 24, averaged as light: close to half the full
      // value (a plain mean of the values would give a fifth).
      for (const int shift : {16, 8, 0}) {
        const int full = static_cast<int>(c.colour >> shift & 0xFF);
        const int got = static_cast<int>(cell.foreground >> shift & 0xFF);
        if (full == 0) {
          EXPECT_EQ(got, 0);
        } else {
          EXPECT_GE(got, 100);
          EXPECT_LE(got, 118);
        }
      }
    }
  }
}

TEST(SextantReduction, TwoColoursSplitTheCellTheLargerIsTheBackgroundAndAFaintEdgeJoinsIt) {
  struct Region {
    int x, y, width, height;  // in the cell's pixels
    std::uint32_t colour;
  };
  struct Case {
    const char* name;
    std::vector<Region> regions;       // over black
    std::vector<std::uint32_t> shows;  // on each sub-cell; empty: not looked at
    std::optional<std::uint8_t> sextants;
    std::optional<std::uint32_t> background;
  };
  const Case cases[] = {
      {"left red, right blue",
       {{0, 0, 4, 16, RED}, {4, 0, 4, 16, BLUE}},
       {RED, BLUE, RED, BLUE, RED, BLUE},
       {},
       {}},
      // The faint edge's light is about a third of full: nearer black than red. A mean of the
      // black group would tint the background; the cell shows black there, as the frame does.
      {"a red column and a faint edge beside it",
       {{0, 0, 4, 16, RED}, {5, 6, 1, 2, RED}},
       {RED, BLACK, RED, BLACK, RED, BLACK},
       0x15,
       BLACK},
      {"a dark spot on white: white is the background",
       {{0, 0, 8, 16, WHITE}, {1, 12, 2, 2, BLACK}},
       {},
       0x10,
       WHITE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame frame = filled(BLACK);
    // The cell at column 10, row 5.
    for (const Region& r : c.regions) paint(frame, 80 + r.x, 80 + r.y, r.width, r.height, r.colour);
    const SextantCell cell = reduced(frame, 80, 25)[5 * 80 + 10];
    for (std::size_t k = 0; k < c.shows.size(); ++k) {
      EXPECT_EQ(shown(cell, static_cast<int>(k)), c.shows[k]) << "sub-cell " << k;
    }
    if (c.sextants) {
      EXPECT_EQ(cell.sextants, *c.sextants);
    }
    if (c.background) {
      EXPECT_EQ(cell.background, *c.background);
    }
  }
}

// ---- Printed for the terminal ---------------------------------------------------------------

TEST(SymbolPicture, PrintsTheCellsInTheColoursTheTerminalHas) {
  // Two cells: the left all white, the right with its left column of sub-cells red.
  Frame frame = filled(BLACK);
  paint(frame, 0, 0, 320, FRAME_HEIGHT, WHITE);
  paint(frame, 320, 0, 160, FRAME_HEIGHT, RED);
  PictureLayout layout;
  layout.columns = 2;
  layout.rows = 1;
  const std::string left_half = "\u258C";
  const std::string full_block = "\u2588";
  struct Case {
    const char* environment;
    ColourDepth depth;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"TERM=xterm-256color",
       ColourDepth::direct,
       {"48;2;255;255;255", "38;2;255;0;0", "48;2;0;0;0", left_half},
       {}},
      {"TERM=xterm", ColourDepth::indexed_256, {"48;5;231", "38;5;196", left_half}, {"38;2"}},
      {"TERM=linux", ColourDepth::indexed_16, {"107", "91", left_half}, {"38;2", "38;5"}},
      // The terminal's own foreground where the picture is bright, no colours (the terminal
      // database knows no terminal without colours: the depth is as good as asked for).
      {"TERM=xterm-256color", ColourDepth::two_colours, {full_block, left_half}, {"38;", "48;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.environment << ", depth " << static_cast<int>(c.depth));
    TerminalDescription terminal({c.environment});
    if (c.depth != ColourDepth::two_colours) {
      ASSERT_EQ(choose_picture(TerminalMode::symbols, terminal.abilities()).depth, c.depth);
    }
    ChafaPicture picture({PictureKind::symbols, c.depth}, layout);
    const std::string printed = picture.render(frame, terminal);
    for (const std::string& part : c.present) {
      EXPECT_NE(printed.find(part), std::string::npos) << part << " in " << printed;
    }
    for (const std::string& part : c.absent) {
      EXPECT_EQ(printed.find(part), std::string::npos) << part << " in " << printed;
    }
    EXPECT_EQ(picture.render(frame, terminal), printed) << "the same frame prints the same";
  }
}

}  // namespace
}  // namespace velumo
