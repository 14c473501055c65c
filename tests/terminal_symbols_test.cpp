// The picture in symbols and blocks: the frame reduced to cells of sextants or quadrants, those
// cells printed in the colours the terminal has, only where they changed, with the text layer
// over them as text.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/frame/frame_composer.hpp"
#include "host/glyphs/font.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/sextant_cells.hpp"
#include "host/terminal/terminal_description.hpp"
#include "host/terminal/terminal_picture.hpp"
#include "host/terminal/text_characters.hpp"
#include "services/screen/screen.hpp"
#include "services/text/utf8.hpp"
#include "support/test_platform.hpp"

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

TEST(QuadrantCharacter, BlankFullBlockHalvesAndQuadrantsAllAmongTheBlockElements) {
  struct Case {
    std::uint8_t quadrants;
    char32_t character;
  };
  // Bits: upper left 1, upper right 2, lower left 4, lower right 8.
  const Case cases[] = {{0x0, U' '},      {0xF, U'\u2588'}, {0x3, U'\u2580'}, {0xC, U'\u2584'},
                        {0x5, U'\u258C'}, {0xA, U'\u2590'}, {0x1, U'\u2598'}, {0x2, U'\u259D'},
                        {0x4, U'\u2596'}, {0x8, U'\u2597'}, {0x9, U'\u259A'}, {0x6, U'\u259E'},
                        {0x7, U'\u259B'}, {0xB, U'\u259C'}, {0xD, U'\u2599'}, {0xE, U'\u259F'}};
  for (const Case& c : cases) {
    EXPECT_EQ(quadrant_character(c.quadrants), c.character) << "quadrants " << int{c.quadrants};
  }
}

// A frame of many small figures in many colours, the same for every run.
Frame speckled(unsigned seed) {
  Frame frame;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = static_cast<int>(seed >> 8) % (FRAME_WIDTH - 3);
    const int y = static_cast<int>(seed >> 20) % (FRAME_HEIGHT - 3);
    const std::uint32_t colour = (seed & 0x7) == 0 ? WHITE : (seed * 2654435761u) & 0xFFFFFF;
    paint(frame, x, y, 1 + static_cast<int>(seed >> 29), 1 + static_cast<int>(seed >> 30), colour);
  }
  return frame;
}

// The cells reduced one by one are the cells of the whole frame's reduction, on any layout.
TEST(SextantReduction, OneCellAtATimeGivesWhatTheWholeFrameGives) {
  const Frame frame = speckled(7);
  struct Layout {
    int columns, rows;
  };
  for (const CellSplit split : {CellSplit::sextants, CellSplit::quadrants}) {
    for (const Layout layout : {Layout{80, 25}, Layout{77, 24}, Layout{160, 50}, Layout{13, 5},
                                Layout{1, 1}, Layout{400, 150}}) {
      SCOPED_TRACE(::testing::Message() << layout.columns << " x " << layout.rows << ", split "
                                        << static_cast<int>(split));
      SextantReduction reduction(layout.columns, layout.rows, split);
      std::vector<SextantCell> cells;
      reduction.reduce(frame, cells);
      int wrong = 0;
      for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
          const SextantCell& cell = cells[static_cast<std::size_t>(row * layout.columns + column)];
          if (!(reduction.reduce_cell(frame, column, row) == cell)) ++wrong;
          if (split == CellSplit::quadrants && (cell.sextants & ~ALL_QUADRANTS) != 0) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// ---- Printed for the terminal ---------------------------------------------------------------

// What a terminal shows after the bytes it was sent: cursor positions, colours and characters, a
// wide character over two cells. A character written over half of a wide one takes the other
// half away, as terminals do; the half left shows '~', which no picture draws.
class EmulatedTerminal {
 public:
  struct Cell {
    std::string character = " ";
    std::string foreground = "?";
    std::string background = "?";
    int width = 1;  // 2: a wide character, whose right half the next cell is (0)

    // A blank shows only its background.
    bool looks_like(const Cell& other) const {
      if (character != other.character || width != other.width) return false;
      if (background != other.background) return false;
      return character == " " || width == 0 || foreground == other.foreground;
    }
  };

  EmulatedTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  const Cell& cell(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // The row's characters, as a pane shows them.
  std::string row_text(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      if (cell(column, row).width != 0) text += cell(column, row).character;
    }
    return text;
  }

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[') << "only control sequences";
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      const Utf8Front front = utf8_front(bytes.substr(i));
      ASSERT_GT(front.length, 0u) << "a broken character";
      put(std::string(bytes.substr(i, front.length)));
      i += front.length;
    }
  }

 private:
  std::vector<int> numbers(std::string_view parameters) {
    std::vector<int> values{0};
    for (const char c : parameters) {
      if (c == ';') {
        values.push_back(0);
      } else {
        values.back() = values.back() * 10 + (c - '0');
      }
    }
    return values;
  }

  void control(std::string_view parameters, char final) {
    const std::vector<int> values = numbers(parameters);
    if (final == 'H') {
      row_ = std::max(1, values[0]);
      column_ = std::max(1, values.size() > 1 ? values[1] : 1);
    } else if (final == 'G') {
      column_ = std::max(1, values[0]);
    } else if (final == 'm') {
      for (std::size_t k = 0; k < values.size(); ++k) {
        const int v = values[k];
        if (v == 0) {
          foreground_ = background_ = "default";
        } else if ((v == 38 || v == 48) && k + 1 < values.size() && values[k + 1] == 2) {
          (v == 38 ? foreground_ : background_) = "rgb " + std::to_string(values[k + 2]) + "," +
                                                  std::to_string(values[k + 3]) + "," +
                                                  std::to_string(values[k + 4]);
          k += 4;
        } else if ((v == 38 || v == 48) && k + 1 < values.size() && values[k + 1] == 5) {
          (v == 38 ? foreground_ : background_) = "256 " + std::to_string(values[k + 2]);
          k += 2;
        } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
          foreground_ = "16 " + std::to_string(v);
        } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
          background_ = "16 " + std::to_string(v - 10);
        } else {
          ADD_FAILURE() << "attribute " << v;
        }
      }
    } else {
      ADD_FAILURE() << "sequence ending in " << final;
    }
  }

  Cell& at(int column) {
    return cells_[static_cast<std::size_t>((row_ - 1) * columns_ + (column - 1))];
  }

  // Takes away the other half of a wide character that `column` is half of.
  void break_wide(int column) {
    if (at(column).width == 0 && column > 1) at(column - 1) = Cell{"~", "", "", 1};
    if (at(column).width == 2 && column < columns_) at(column + 1) = Cell{"~", "", "", 1};
  }

  void put(const std::string& character) {
    ASSERT_GE(row_, 1);
    ASSERT_LE(row_, rows_) << "below the picture";
    ASSERT_LE(column_, columns_) << "right of the picture, on row " << row_;
    char32_t code = 0;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(character[k]); };
    if (character.size() == 1) code = b(0);
    if (character.size() == 2) code = (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    if (character.size() == 3) code = (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    if (character.size() == 4)
      code = (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
    const int width = is_wide(code) ? 2 : 1;
    break_wide(column_);
    if (width == 2) {
      ASSERT_LT(column_, columns_);
      break_wide(column_ + 1);
      at(column_ + 1) = Cell{"", foreground_, background_, 0};
    }
    at(column_) = Cell{character, foreground_, background_, width};
    column_ += width;
  }

  int columns_, rows_;
  std::vector<Cell> cells_;
  int row_ = 1, column_ = 1;
  std::string foreground_ = "default", background_ = "default";
};

// The cells of two terminals that do not look alike, for a failure message.
std::string differences(const EmulatedTerminal& a, const EmulatedTerminal& b) {
  std::string text;
  int count = 0;
  for (int row = 1; row <= a.rows(); ++row) {
    for (int column = 1; column <= a.columns(); ++column) {
      const auto& x = a.cell(column, row);
      const auto& y = b.cell(column, row);
      if (x.looks_like(y)) continue;
      if (++count <= 5) {
        text += "(" + std::to_string(column) + "," + std::to_string(row) + "): '" + x.character +
                "' " + x.foreground + "/" + x.background + " w" + std::to_string(x.width) +
                " against '" + y.character + "' " + y.foreground + "/" + y.background + " w" +
                std::to_string(y.width) + "; ";
      }
    }
  }
  return count == 0 ? "" : std::to_string(count) + " cells differ: " + text;
}

// The screen drawn anew on a terminal of its own, all at once.
EmulatedTerminal drawn_whole(const PictureChoice& choice, const PictureLayout& layout,
                             const Screen& screen, std::uint64_t timeline_ns) {
  FrameComposer composer(Font::builtin());
  const ChangedBlocks& changed = composer.compose(screen, timeline_ns);
  auto picture = make_terminal_picture(choice, layout);
  std::string out;
  picture->draw({composer.frame(), changed, screen.text, timeline_ns, true}, out);
  EmulatedTerminal shown(layout.column + layout.columns - 1, layout.row + layout.rows - 1);
  shown.feed(out);
  return shown;
}

// Step by step the screen changes (figures, palette, text in colours, double-byte characters,
// reverse and blinking text, the text scrolling); each step prints only what changed, and the
// terminal then shows exactly what a picture drawn anew shows.
TEST(SymbolPicture, PrintingOnlyTheChangedCellsShowsWhatAWholePictureShows) {
  struct Setting {
    TerminalSize size;
    PictureChoice choice;
  };
  const Setting settings[] = {
      {{100, 30}, {PictureKind::symbols, ColourDepth::direct, false}},
      {{100, 30}, {PictureKind::symbols, ColourDepth::direct, true}},
      {{200, 60}, {PictureKind::symbols, ColourDepth::indexed_256, false}},
      {{80, 24}, {PictureKind::symbols, ColourDepth::indexed_16, true}},
      {{45, 14}, {PictureKind::symbols, ColourDepth::direct, false}},
      {{100, 30}, {PictureKind::symbols, ColourDepth::two_colours, false}},
  };
  for (const Setting& setting : settings) {
    const PictureLayout layout = fit_picture(PictureKind::symbols, setting.size);
    SCOPED_TRACE(::testing::Message() << layout.columns << " x " << layout.rows << ", depth "
                                      << static_cast<int>(setting.choice.depth) << ", sextants "
                                      << setting.choice.sextants);
    testing::TestPlatform platform;
    Screen screen(platform, 25, ColourModel::sixteen_colour);
    FrameComposer composer(Font::builtin());
    auto picture = make_terminal_picture(setting.choice, layout);
    EmulatedTerminal shown(layout.column + layout.columns - 1, layout.row + layout.rows - 1);
    unsigned seed = 99;
    const auto next = [&](unsigned range) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % range;
    };
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(::testing::Message() << "step " << step);
      for (int i = 0; i < 20; ++i) {  // figures
        const auto x = next(PLANE_WIDTH - 2), y = next(PLANE_HEIGHT - 2);
        const auto colour = static_cast<std::uint8_t>(next(16));
        for (unsigned d = 0; d < 4; ++d) {
          screen.plane.pixels[(y + d / 2) * PLANE_WIDTH + x + d % 2] = colour;
        }
      }
      if (step % 5 == 1) screen.plane.palette[next(16)] = static_cast<std::uint8_t>(next(4096));
      screen.text.move_cursor(static_cast<int>(1 + next(24)), static_cast<int>(1 + next(76)));
      screen.text.set_colour(static_cast<std::uint8_t>(next(32)));
      switch (step % 4) {
        case 0:
          write_text(screen, "HELLO");
          break;
        case 1:
          screen.text.put_double(0x82, 0xA0);  // a hiragana
          screen.text.put_single('x');
          break;
        case 2:
          screen.text.put_single(0x5C);  // the yen sign
          screen.text.put_double(0x88, 0x9F);
          break;
        case 3:
          if (step % 8 == 3) screen.text.scroll_up();
          break;
      }
      const std::uint64_t timeline_ns = step * 300'000'000ull;  // blinking text comes and goes
      const ChangedBlocks& changed = composer.compose(screen, timeline_ns);
      std::string out;
      picture->draw({composer.frame(), changed, screen.text, timeline_ns, step == 0}, out);
      shown.feed(out);
      ASSERT_EQ(differences(shown, drawn_whole(setting.choice, layout, screen, timeline_ns)), "");
    }
  }
}

// The text layer reads as text, in its colours, one terminal cell for each text cell on 80 x 25
// cells; on a 20-row screen each text row is on a row of its own.
TEST(SymbolPicture, TheTextIsTheTerminalsOwnCharactersOverThePicture) {
  for (const int text_rows : {25, 20}) {
    SCOPED_TRACE(::testing::Message() << text_rows << " rows");
    testing::TestPlatform platform;
    Screen screen(platform, text_rows, ColourModel::sixteen_colour);
    for (int y = 0; y < PLANE_HEIGHT; ++y) {  // a blue plane under the text
      for (int x = 0; x < PLANE_WIDTH; ++x) screen.plane.pixels[y * PLANE_WIDTH + x] = 1;
    }
    screen.text.move_cursor(2, 3);
    screen.text.set_colour(4);  // red
    write_text(screen, "HELLO");
    screen.text.move_cursor(text_rows - 1, 10);
    screen.text.set_colour(7 | 8);  // reversed white
    screen.text.put_double(0x82, 0xA0);
    screen.text.put_single('!');

    const PictureLayout layout = fit_picture(PictureKind::symbols, {100, 30, 0, 0});
    ASSERT_EQ(layout.columns, 80);
    const EmulatedTerminal shown =
        drawn_whole({PictureKind::symbols, ColourDepth::direct, false}, layout, screen, 0);
    // Text rows 2 and 24 of 25, or 2 and 19 of 20, hold the middles of cell rows 2 and 24.
    const int hello_row = layout.row + 1;
    EXPECT_NE(shown.row_text(hello_row).find("HELLO"), std::string::npos)
        << shown.row_text(hello_row);
    const auto& h = shown.cell(layout.column + 2, hello_row);
    EXPECT_EQ(h.character, "H");
    EXPECT_EQ(h.foreground, "rgb 255,0,0");
    const std::uint32_t blue = plane_rgb(screen.plane.palette[1]);
    EXPECT_EQ(h.background, "rgb 0,0," + std::to_string(blue & 0xFF)) << "the plane's colour";

    const int last_row = layout.row + 23;
    const std::string row = shown.row_text(last_row);
    EXPECT_NE(row.find("\xE3\x81\x82!"), std::string::npos) << row;
    const auto& wide = shown.cell(layout.column + 9, last_row);
    EXPECT_EQ(wide.width, 2);
    EXPECT_EQ(wide.background, "rgb 255,255,255") << "reversed";
    EXPECT_EQ(shown.cell(layout.column + 11, last_row).character, "!");
  }
}

// On fewer rows or columns than the text has, whole rows and columns give way, never a letter
// of a row: first the rows that show no text, from the bottom up, then the top ones; across,
// the text from its first shown column, or from the left where all of it fits.
TEST(SymbolPicture, WholeRowsAndColumnsGiveWayNeverALetter) {
  struct Text {
    int row, column;
    std::string letters;
  };
  struct Shows {
    int row, column;  // on the terminal
    std::string letters;
  };
  struct Case {
    const char* name;
    TerminalSize size;
    std::vector<Text> texts;
    std::vector<Shows> shown;
  };
  std::vector<Text> every_row;
  std::vector<Shows> top_rows_gone;
  for (int row = 1; row <= 24; ++row) {
    char word[8];
    std::snprintf(word, sizeof word, "ROW%02d", row);
    every_row.push_back({row, 1, word});
    if (row > 14) top_rows_gone.push_back({row - 14, 1, word});
  }
  const std::string sixty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz01234567";
  const Case cases[] = {
      {"80 x 24: the blank function-key row gives way",
       {80, 24},
       {{1, 1, "TOP"}, {24, 70, "BOTTOM"}},
       {{1, 1, "TOP"}, {24, 70, "BOTTOM"}}},
      {"80 x 20: five blank rows from the bottom up",
       {80, 20},
       {{2, 1, "TWO"}, {10, 5, "TEN"}, {23, 1, "TWENTY-THREE"}, {24, 1, "TWENTY-FOUR"}},
       {{2, 1, "TWO"}, {10, 5, "TEN"}, {19, 1, "TWENTY-THREE"}, {20, 1, "TWENTY-FOUR"}}},
      {"80 x 10, text on every row: the top rows", {80, 10}, every_row, top_rows_gone},
      {"40 columns, a word beyond them: the columns up to its end",
       {40, 25},
       {{3, 50, "ABCDEFGHIJ"}},
       {{3, 31, "ABCDEFGHIJ"}}},
      {"40 columns, a line longer than them: from its first letter, its end gives way",
       {40, 25},
       {{3, 11, sixty}},
       {{3, 1, sixty.substr(0, 40)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestPlatform platform;
    Screen screen(platform, 25, ColourModel::sixteen_colour);
    screen.text.set_colour(7);
    for (const Text& text : c.texts) {
      screen.text.move_cursor(text.row, text.column);
      for (const char letter : text.letters)
        screen.text.put_single(static_cast<std::uint8_t>(letter));
    }
    const PictureLayout layout = fit_picture(PictureKind::symbols, c.size);
    ASSERT_EQ(layout.column, 1);
    ASSERT_EQ(layout.row, 1);
    const EmulatedTerminal shown =
        drawn_whole({PictureKind::symbols, ColourDepth::direct, false}, layout, screen, 0);
    for (const Shows& s : c.shown) {
      const std::string row = shown.row_text(s.row);
      EXPECT_EQ(row.substr(static_cast<std::size_t>(s.column - 1), s.letters.size()), s.letters)
          << "row " << s.row << ": " << row;
    }
  }
}

TEST(SymbolPicture, PrintsTheCellsInTheColoursTheTerminalHas) {
  // Two cells, each over a text cell (the first two of the top row): the left all white, the
  // right with its left column of sub-cells red.
  Frame frame = filled(BLACK);
  paint(frame, 0, 0, 8, FRAME_HEIGHT, WHITE);
  paint(frame, 8, 0, 4, FRAME_HEIGHT, RED);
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
  testing::TestPlatform platform;
  const TextLayer text;
  ChangedBlocks all;
  all.mark_all();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.environment << ", depth " << static_cast<int>(c.depth));
    TerminalDescription terminal({c.environment});
    if (c.depth != ColourDepth::two_colours) {
      ASSERT_EQ(choose_picture(TerminalMode::symbols, terminal.abilities()).depth, c.depth);
    }
    for (const bool sextants : {true, false}) {
      auto picture = make_terminal_picture({PictureKind::symbols, c.depth, sextants}, layout);
      std::string printed;
      picture->draw({frame, all, text, 0, true}, printed);
      for (const std::string& part : c.present) {
        EXPECT_NE(printed.find(part), std::string::npos) << part << " in " << printed;
      }
      for (const std::string& part : c.absent) {
        EXPECT_EQ(printed.find(part), std::string::npos) << part << " in " << printed;
      }
      std::string again;
      picture->draw({frame, all, text, 0, false}, again);
      EXPECT_EQ(again, "") << "the terminal shows that already";
    }
  }
}

}  // namespace
}  // namespace velumo
