#include "host/glyphs/own_cells.hpp"

#include <string_view>

namespace velumo {

namespace {

// Capitals and digits of 5 x 6 dots. The pair of a cell overlaps by two columns, which leaves the
// diagonal step readable while every letter keeps five columns.
constexpr int LETTER_WIDTH = 5;
constexpr int LETTER_HEIGHT = 6;
constexpr int FIRST_TOP = 1, FIRST_LEFT = 0;
constexpr int SECOND_TOP = 8, SECOND_LEFT = 3;

struct Letter {
  char name;
  std::string_view rows[LETTER_HEIGHT];
};

constexpr Letter LETTERS[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".####", "#....", "#....", "#....", "#....", ".####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "####.", "#....", "#....", "#...."}},
    {'H', {"#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "###..", "#..#.", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'Q', {".###.", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'X', {"#...#", ".#.#.", "..#..", "..#..", ".#.#.", "#...#"}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#."}},
};

// The machine's names for the control codes 0x01..0x1B, as its cells show them.
constexpr std::string_view CONTROL_PAIRS[27] = {
    "SH", "SX", "EX", "ET", "EQ", "AK", "BL", "BS", "HT", "LF", "HM", "CL", "CR", "SO",
    "SI", "DE", "D1", "D2", "D3", "D4", "NK", "SN", "EB", "CN", "EM", "SB", "EC"};

// 円年月日時分秒 in eight columns. Each keeps the strokes that tell it apart; the two-part 時 and
// 秒 give their left part three columns.
constexpr std::string_view KANJI[7][GLYPH_HEIGHT] = {
    // 円
    {"........", "........", "#######.", "#..#..#.", "#..#..#.", "#..#..#.", "#..#..#.", "#######.",
     "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#.....#.", "#....##.", "........",
     "........"},
    // 年
    {"........", "........", "..#.....", ".######.", "#...#...", "....#...", ".#####..", ".#..#...",
     ".#..#...", "########", "....#...", "....#...", "....#...", "....#...", "........",
     "........"},
    // 月
    {"........", "........", ".#####..", ".#...#..", ".#...#..", ".#####..", ".#...#..", ".#...#..",
     ".#####..", ".#...#..", ".#...#..", "#....#..", "#....#..", "#...##..", "........",
     "........"},
    // 日
    {"........", "........", ".#####..", ".#...#..", ".#...#..", ".#...#..", ".#...#..", ".#####..",
     ".#...#..", ".#...#..", ".#...#..", ".#...#..", ".#####..", "........", "........",
     "........"},
    // 時
    {"........", "........", ".....#..", "###.###.", "#.#..#..", "#.#.####", "#.#.....", "###...#.",
     "#.#.####", "#.#...#.", "#.#.#.#.", "###...#.", ".....##.", "........", "........",
     "........"},
    // 分
    {"........", "........", "..#..#..", "..#..#..", ".#....#.", ".#....#.", "#......#", ".######.",
     "...#..#.", "...#..#.", "...#..#.", "..#...#.", ".#...##.", "........", "........",
     "........"},
    // 秒
    {"........", "........", "..##.#..", "##...#..", ".#..#.#.", "####.#..", ".#...#..", "###...#.",
     "#.#..#..", ".#..#...", ".#.#....", ".##.....", "........", "........", "........",
     "........"},
};

constexpr const Letter& letter(char name) {
  for (const Letter& l : LETTERS) {
    if (l.name == name) return l;
  }
  throw "no such letter";  // reached only while the table is built, so it stops the build
}

constexpr void draw_letter(GlyphCell& cell, char name, int top, int left) {
  const Letter& l = letter(name);
  for (int y = 0; y < LETTER_HEIGHT; ++y) {
    if (l.rows[y].size() != LETTER_WIDTH) throw "a row of the letter is not five dots wide";
    for (int x = 0; x < LETTER_WIDTH; ++x) {
      if (l.rows[y][x] == '#') cell[top + y] |= static_cast<std::uint8_t>(0x80 >> (left + x));
    }
  }
}

constexpr GlyphCell art_cell(const std::string_view (&rows)[GLYPH_HEIGHT]) {
  GlyphCell cell{};
  for (int y = 0; y < GLYPH_HEIGHT; ++y) {
    if (rows[y].size() != GLYPH_WIDTH) throw "a row of the drawing is not eight dots wide";
    for (int x = 0; x < GLYPH_WIDTH; ++x) {
      if (rows[y][x] == '#') cell[y] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  }
  return cell;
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
  for (int i = 0; i < 7; ++i) cells.kanji[i] = art_cell(KANJI[i]);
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
