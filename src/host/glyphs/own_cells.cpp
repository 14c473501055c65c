#include "host/glyphs/own_cells.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace velumo {

namespace {

// The machine's names for the control codes 0x01..0x1B, as its cells show them.
constexpr std::string_view CONTROL_PAIRS[27] = {
    "SH", "SX", "EX", "ET", "EQ", "AK", "BL", "BS", "HT", "LF", "HM", "CL", "CR", "SO",
    "SI", "DE", "D1", "D2", "D3", "D4", "NK", "SN", "EB", "CN", "EM", "SB", "EC"};

// Capitals and digits of 5 x 6 dots, drawn for these cells. The two letters of a cell overlap by
// two columns, which keeps the diagonal step readable while every letter keeps five columns.
constexpr int LETTER_WIDTH = 5;
constexpr int LETTER_HEIGHT = 6;
constexpr int FIRST_TOP = 1, FIRST_LEFT = 0;
constexpr int SECOND_TOP = 8, SECOND_LEFT = 3;

// clang-format off
constexpr std::string_view LETTER_NAMES[2] = {"ABCDEFHIKLM", "NOQRSTX1234"};
constexpr std::string_view LETTER_SHEETS[2][LETTER_HEIGHT] = {
    {// A     B     C     D     E     F     H     I     K     L     M
     ".###. ####. .#### ####. ##### ##### #...# .###. #...# #.... #...#",
     "#...# #...# #.... #...# #.... #.... #...# ..#.. #..#. #.... ##.##",
     "#...# ####. #.... #...# ####. ####. ##### ..#.. ###.. #.... #.#.#",
     "##### #...# #.... #...# #.... #.... #...# ..#.. #..#. #.... #...#",
     "#...# #...# #.... #...# #.... #.... #...# ..#.. #...# #.... #...#",
     "#...# ####. .#### ####. ##### #.... #...# .###. #...# ##### #...#"},
    {// N     O     Q     R     S     T     X     1     2     3     4
     "#...# .###. .###. ####. .#### ##### #...# ..#.. .###. ####. ...#.",
     "##..# #...# #...# #...# #.... ..#.. .#.#. .##.. #...# ....# ..##.",
     "#.#.# #...# #...# ####. .###. ..#.. ..#.. ..#.. ...#. .###. .#.#.",
     "#..## #...# #.#.# #.#.. ....# ..#.. ..#.. ..#.. ..#.. ....# #..#.",
     "#...# #...# #..#. #..#. ....# ..#.. .#.#. ..#.. .#... ....# #####",
     "#...# .###. .##.# #...# ####. ..#.. #...# .###. ##### ####. ...#."},
};

// 円年月日時分秒 in eight columns. Each keeps the strokes that tell it apart; 時 and 秒 give their
// left-hand component three or four columns.
constexpr std::string_view KANJI_SHEET[GLYPH_HEIGHT] = {
    // 円       年       月       日       時       分       秒
    "........ ........ ........ ........ ........ ........ ........",
    "........ ........ ........ ........ ........ ........ ........",
    "#######. ..#..... .#####.. .#####.. .....#.. ..#..#.. ..##.#..",
    "#..#..#. .######. .#...#.. .#...#.. ###.###. ..#..#.. ##...#..",
    "#..#..#. #...#... .#...#.. .#...#.. #.#..#.. .#....#. .#..#.#.",
    "#..#..#. ....#... .#####.. .#...#.. #.#.#### .#....#. ####.#..",
    "#..#..#. .#####.. .#...#.. .#...#.. #.#..... #......# .#...#..",
    "#######. .#..#... .#...#.. .#####.. ###...#. .######. ###...#.",
    "#.....#. .#..#... .#####.. .#...#.. #.#.#### ...#..#. #.#..#..",
    "#.....#. ######## .#...#.. .#...#.. #.#...#. ...#..#. .#..#...",
    "#.....#. ....#... .#...#.. .#...#.. #.#.#.#. ...#..#. .#.#....",
    "#.....#. ....#... #....#.. .#...#.. ###...#. ..#...#. .##.....",
    "#.....#. ....#... #....#.. .#####.. .....##. .#...##. ........",
    "#....##. ....#... #...##.. ........ ........ ........ ........",
    "........ ........ ........ ........ ........ ........ ........",
    "........ ........ ........ ........ ........ ........ ........",
};
// clang-format on

// The cells are made while the program is compiled, so a throw here (a letter missing from the
// sheets, a drawing of the wrong size) stops the build instead of drawing garbage.

// Lays the picture at column `first` of a sheet's rows over the cell, at (top, left).
template <std::size_t height>
constexpr void draw(GlyphCell& cell, const std::string_view (&sheet)[height], std::size_t first,
                    std::size_t width, int top, int left) {
  for (std::size_t y = 0; y < height; ++y) {
    if (sheet[y].size() < first + width) throw "a row of a sheet is too short";
    for (std::size_t x = 0; x < width; ++x) {
      if (sheet[y][first + x] == '#') {
        cell[top + y] |= static_cast<std::uint8_t>(0x80u >> (left + x));
      }
    }
  }
}

constexpr void draw_letter(GlyphCell& cell, char name, int top, int left) {
  for (int s = 0; s < 2; ++s) {
    const std::size_t at = LETTER_NAMES[s].find(name);
    if (at != std::string_view::npos) {
      draw(cell, LETTER_SHEETS[s], at * (LETTER_WIDTH + 1), LETTER_WIDTH, top, left);
      return;
    }
  }
  throw "no such letter";
}

struct OwnCells {
  std::array<GlyphCell, 27> control{};
  std::array<GlyphCell, 7> kanji{};
};

constexpr OwnCells make_own_cells() {
  OwnCells cells;
  for (int i = 0; i < 27; ++i) {
    draw_letter(cells.control[i], CONTROL_PAIRS[i][0], FIRST_TOP, FIRST_LEFT);
    draw_letter(cells.control[i], CONTROL_PAIRS[i][1], SECOND_TOP, SECOND_LEFT);
  }
  for (int i = 0; i < 7; ++i) {
    draw(cells.kanji[i], KANJI_SHEET, i * (GLYPH_WIDTH + 1), GLYPH_WIDTH, 0, 0);
  }
  return cells;
}

constexpr OwnCells OWN_CELLS = make_own_cells();

}  // namespace

const GlyphCell* own_cell(std::uint8_t code) {
  if (code >= 0x01 && code <= 0x1B) return &OWN_CELLS.control[code - 0x01];
  if (code >= 0xF1 && code <= 0xF7) return &OWN_CELLS.kanji[code - 0xF1];
  return nullptr;
}

}  // namespace velumo
