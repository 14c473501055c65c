// The glyphs of the text screen: the built-in cells against the font and the table they come from,
// the program's own cells, and fonts loaded at run time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/glyphs/font.hpp"
#include "host/glyphs/own_cells.hpp"

namespace velumo {
namespace {

// Unifont's own lines, read here without the program's parser: code point -> hex digits.
const std::map<char32_t, std::string>& unifont() {
  // Built on the first call and then shared by the tests of the process. If the file cannot be
  // opened the map stays empty, and the lookups with at() below throw instead of comparing against
  // nothing.
  static const std::map<char32_t, std::string> glyphs = [] {
    std::map<char32_t, std::string> read;
    std::ifstream in(VELUMO_UNIFONT_HEX);
    std::string line;
    while (std::getline(in, line)) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) {
        // The key is parsed as hex and the digits are kept as text, so their count still tells the
        // glyph's width. If a code point came twice, the later line would win.
        read[std::stoul(line.substr(0, colon), nullptr, 16)] = line.substr(colon + 1);
      }
    }
    return read;
  }();
  return glyphs;
}

// One 8-dot column range of a unifont glyph as a cell: `half` 0 is the left eight dots.
GlyphCell unifont_cell(char32_t code_point, int half = 0) {
  // at() throws for a code point that unifont lacks, which fails the calling test.
  const std::string& digits = unifont().at(code_point);
  // A glyph has 16 rows, so 32 digits make 2 per row (8 dots) and 64 digits make 4 per row (16
  // dots).
  const std::size_t per_row = digits.size() / 16;
  GlyphCell cell{};
  for (int row = 0; row < 16; ++row) {
    // For a wide glyph, row 3 of half 1 starts at digit 3 * 4 + 2 = 14. Half 1 needs a wide glyph:
    // with 2 digits per row it would read the row below, and past the last row stoul would throw
    // on an empty string.
    cell[row] = static_cast<std::uint8_t>(
        std::stoul(digits.substr(row * per_row + 2 * half, 2), nullptr, 16));
  }
  return cell;
}

bool is_wide_in_unifont(char32_t code_point) {
  // 64 digits are 16 rows of 16 dots; an eight-dot glyph has 32.
  return unifont().at(code_point).size() == 64;
}

std::string picture(const GlyphCell& cell) {
  std::string text;
  for (const auto row : cell) {
    // Bit 7 is the leftmost dot. The & binds tighter than ?:, so the mask is tested before a
    // character is chosen.
    for (int x = 0; x < 8; ++x) text += row & (0x80 >> x) ? '#' : '.';
    text += '\n';
  }
  return text;
}

// A closed outline and nothing inside it, across the cells side by side.
bool is_hollow_box(std::initializer_list<GlyphCell> cells) {
  const std::vector<GlyphCell> row(cells);
  const int width = 8 * static_cast<int>(row.size());
  // Columns run on across the cells: x = 11 is cell 1, mask 0x80 >> 3 = 0x10.
  const auto dot = [&](int x, int y) { return (row[x / 8][y] & (0x80 >> (x % 8))) != 0; };
  // The bounds start inside out, so a picture without dots ends with bottom - top = -17 and is
  // rejected by the size test.
  int top = 16, bottom = -1, first = width, last = -1;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!dot(x, y)) continue;
      top = std::min(top, y), bottom = std::max(bottom, y);
      first = std::min(first, x), last = std::max(last, x);
    }
  }
  // Small shapes do not count as a box: it must span at least 9 rows, and for two cells at least 9
  // columns (last - first of 8 or more). A lone cell needs 5 columns.
  if (bottom - top < 8 || last - first < width / 2) return false;
  for (int y = top; y <= bottom; ++y) {
    for (int x = first; x <= last; ++x) {
      const bool edge = y == top || y == bottom || x == first || x == last;
      // Both errors fail here, a gap in the outline and a dot inside it.
      if (dot(x, y) != edge) return false;
    }
  }
  return true;
}

// The codes whose cells the program draws itself. The table test below holds these ranges to
// exactly the rows whose unifont glyph is too wide for one cell.
bool is_own_code(int code) {
  return (code >= 0x01 && code <= 0x1B) || (code >= 0xF1 && code <= 0xF7);
}

TEST(BuiltinGlyphs, EveryTableRowIsAnEightDotGlyphOrAnOwnCell) {
  std::ifstream in(VELUMO_ANK_TABLE);
  ASSERT_TRUE(in) << VELUMO_ANK_TABLE;
  std::string line;
  std::getline(in, line);  // column names
  int rows = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string code_text, unicode;
    std::getline(fields, code_text, '\t');
    std::getline(fields, unicode, '\t');
    const int code = std::stoi(code_text, nullptr, 16);
    const GlyphCell& cell = Font::builtin().single(static_cast<std::uint8_t>(code));
    ++rows;
    SCOPED_TRACE(code_text + " " + unicode);
    // A dash in the second column stands for a code without a character, which must draw as blank
    // and not as a box.
    if (unicode == "-") {
      EXPECT_EQ(cell, BLANK_GLYPH) << picture(cell);
      continue;
    }
    // The first two characters are a prefix before the hex digits of the code point.
    const char32_t code_point = std::stoul(unicode.substr(2), nullptr, 16);
    ASSERT_TRUE(unifont().contains(code_point));
    if (is_wide_in_unifont(code_point)) {
      ASSERT_TRUE(is_own_code(code)) << "a 16-dot glyph where a cell of its own is needed";
      // Stops the test before the next line would dereference a null pointer.
      ASSERT_NE(own_cell(static_cast<std::uint8_t>(code)), nullptr);
      EXPECT_EQ(cell, *own_cell(static_cast<std::uint8_t>(code)));
    } else {
      // The other direction of the rule: a code whose glyph fits one cell must take it from the
      // font, so an own cell cannot hide a usable glyph.
      EXPECT_FALSE(is_own_code(code));
      EXPECT_EQ(cell, unifont_cell(code_point)) << picture(cell);
    }
  }
  // The loop passes on whatever rows it finds, so a table cut short would go unnoticed without
  // this count.
  EXPECT_EQ(rows, 256);
}

TEST(BuiltinGlyphs, CodesThatDifferFromAsciiDrawTheMachinesCharacters) {
  const struct {
    std::uint8_t code;
    char32_t looks_like;
  } cases[] = {{0x5C, 0x00A5}, {0x7E, 0x007E}, {0xFC, 0x005C}, {0x7C, 0x00A6}, {0xB1, 0xFF71}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Font::builtin().single(c.code), unifont_cell(c.looks_like));
  }
  // Guards the first case: had the font drawn the yen sign and the backslash alike, matching
  // U+00A5 would prove nothing.
  EXPECT_NE(Font::builtin().single(0x5C), unifont_cell(0x005C));
}

TEST(BuiltinGlyphs, DoubleByteCodesGoThroughCp932ToBothHalvesOfTheGlyph) {
  const struct {
    std::uint8_t lead, trail;
    char32_t code_point;
  } cases[] = {
      {0x82, 0xA0, 0x3042},  // あ
      {0x88, 0x9F, 0x4E9C},  // 亜, the first kanji
      {0x81, 0x5F, 0xFF3C},  // CP932's fullwidth backslash, not JIS's U+005C
      {0x81, 0x60, 0xFF5E},  // CP932's fullwidth tilde, not the wave dash
      {0x87, 0x40, 0x2460},  // ①, an extension that plain Shift_JIS lacks
      {0xFA, 0x5C, 0x7E8A},  // 纊, an extension in the second lead-byte range
      {0xEA, 0xA4, 0x7199},  // 熙, the last code of the second level
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lead) + "/" + std::to_string(c.trail));
    // Needed before half 1 is read, since unifont_cell can take a right half only from 64 digits.
    ASSERT_TRUE(is_wide_in_unifont(c.code_point));
    EXPECT_EQ(Font::builtin().left_half(c.lead, c.trail), unifont_cell(c.code_point, 0));
    EXPECT_EQ(Font::builtin().right_half(c.lead, c.trail), unifont_cell(c.code_point, 1));
  }
}

TEST(BuiltinGlyphs, AnEightDotGlyphOfADoubleByteCodeFillsTheLeftHalf) {
  // 0x839F is Greek capital alpha, which unifont draws eight dots wide.
  ASSERT_FALSE(is_wide_in_unifont(0x0391));
  EXPECT_EQ(Font::builtin().left_half(0x83, 0x9F), unifont_cell(0x0391));
  EXPECT_EQ(Font::builtin().right_half(0x83, 0x9F), BLANK_GLYPH);
}

TEST(BuiltinGlyphs, PairsWithoutACharacterShowAHollowBox) {
  const struct {
    std::uint8_t lead, trail;
    const char* why;
  } cases[] = {
      {0x85, 0x40, "a row that CP932 leaves empty"},
      {0x82, 0xF2, "past the hiragana of its row"},
      {0xF0, 0x40, "user-defined area, which the font has no glyph for"},
      {0x82, 0x20, "a trail byte below the trail range"},
      {0x82, 0x7F, "the gap in the trail range"},
      {0x82, 0xFE, "a trail byte above the trail range"},
      {0xA0, 0x40, "a byte that is no lead byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const GlyphCell& left = Font::builtin().left_half(c.lead, c.trail);
    const GlyphCell& right = Font::builtin().right_half(c.lead, c.trail);
    // The halves are judged as one 16-dot picture, because the outline runs across both and
    // neither half need be closed by itself.
    EXPECT_TRUE(is_hollow_box({left, right})) << picture(left) << picture(right);
  }
  // A counter-check that is_hollow_box can say no: a real character must not pass for the box.
  EXPECT_FALSE(is_hollow_box(
      {Font::builtin().left_half(0x82, 0xA0), Font::builtin().right_half(0x82, 0xA0)}));
}

// The machine's names of the control codes 0x01..0x1B, first letter upper left.
constexpr const char* CONTROL_NAMES[27] = {"SH", "SX", "EX", "ET", "EQ", "AK", "BL", "BS", "HT",
                                           "LF", "HM", "CL", "CR", "SO", "SI", "DE", "D1", "D2",
                                           "D3", "D4", "NK", "SN", "EB", "CN", "EM", "SB", "EC"};

// The rows from first to last, both included, stay at their own heights and the others are zero.
// Two results can therefore be compared only when cut with the same range.
GlyphCell rows_of(const GlyphCell& cell, int first, int last) {
  GlyphCell part{};
  for (int y = first; y <= last; ++y) part[y] = cell[y];
  return part;
}

TEST(OwnCells, ControlCodesStackTheirTwoLettersDiagonally) {
  // Upper and lower half of a cell hold one letter each, so equal letters give equal halves.
  for (int a = 0; a < 27; ++a) {
    const GlyphCell& cell = Font::builtin().single(static_cast<std::uint8_t>(a + 1));
    const GlyphCell upper = rows_of(cell, 0, 7), lower = rows_of(cell, 8, 15);
    SCOPED_TRACE(std::string(CONTROL_NAMES[a]) + "\n" + picture(cell));
    // Besides showing that both letters are drawn, these two checks keep the dot counts that are
    // divided by below from being zero.
    ASSERT_NE(upper, GlyphCell{});
    ASSERT_NE(lower, GlyphCell{});
    double upper_x = 0, lower_x = 0;
    int upper_dots = 0, lower_dots = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (!(cell[y] & (0x80 >> x))) continue;
        (y < 8 ? upper_x : lower_x) += x;
        ++(y < 8 ? upper_dots : lower_dots);
      }
    }
    // Compares the mean column of the dots in each half. With means of 1.5 above and 5.5 below,
    // 3.0 < 5.5 holds; letters stacked straight above each other would fail.
    EXPECT_LT(upper_x / upper_dots + 1.5, lower_x / lower_dots) << "first letter not to the left";

    for (int b = 0; b < 27; ++b) {
      const GlyphCell& other = Font::builtin().single(static_cast<std::uint8_t>(b + 1));
      // Comparing two truths tests both directions: SH and SX must share their upper half, while
      // SH and EX must not. The inner loop also meets a itself, where both sides are true.
      EXPECT_EQ(CONTROL_NAMES[a][0] == CONTROL_NAMES[b][0], upper == rows_of(other, 0, 7))
          << "against " << CONTROL_NAMES[b];
      EXPECT_EQ(CONTROL_NAMES[a][1] == CONTROL_NAMES[b][1], lower == rows_of(other, 8, 15))
          << "against " << CONTROL_NAMES[b];
    }
  }
}

TEST(OwnCells, KanjiCellsAreDrawnAndAllDifferent) {
  for (int a = 0xF1; a <= 0xF7; ++a) {
    const GlyphCell& cell = Font::builtin().single(static_cast<std::uint8_t>(a));
    EXPECT_NE(cell, BLANK_GLYPH) << a;
    // Starting at a + 1 compares each pair once and never a cell with itself.
    for (int b = a + 1; b <= 0xF7; ++b) {
      EXPECT_NE(cell, Font::builtin().single(static_cast<std::uint8_t>(b))) << a << " " << b;
    }
  }
  // The neighbours just outside both ranges have no own cell, which pins the limits 0x01..0x1B and
  // 0xF1..0xF7.
  EXPECT_EQ(own_cell(0x00), nullptr);
  EXPECT_EQ(own_cell(0x1C), nullptr);
  EXPECT_EQ(own_cell(0xF0), nullptr);
  EXPECT_EQ(own_cell(0xF8), nullptr);
}

// Gives a test a font file to load: write() replaces the content of one path and returns it, so a
// test may call it repeatedly, and TearDown removes the file afterwards. Tests that never write
// one are unaffected, as the result of the removal is ignored.
class FontFile : public ::testing::Test {
 protected:
  std::string write(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. Binary mode keeps the bytes as given, including the CRLF under test.
    std::ofstream(path_, std::ios::binary) << text;
    return path_;
  }
  void TearDown() override { std::remove(path_.c_str()); }

 private:
  // The test binary runs once per test, several at a time: each process needs a file of its own.
  std::string path_ =
      ::testing::TempDir() + "velumo_font_test_" + std::to_string(getpid()) + ".hex";
};

constexpr const char* DIAGONAL_8 = "80402010080402018040201008040201";
// A full top row and then 15 rows with only the outer dots. The bottom stays open, so
// is_hollow_box rejects this picture and it cannot be mistaken for the box of a missing character.
constexpr const char* FRAME_16 = "FFFF800180018001800180018001800180018001800180018001800180018001";

TEST_F(FontFile, AFontIsReadThroughTheSameMapsWithTheOwnCellsKept) {
  const std::string path = write(std::string("0041:") + DIAGONAL_8 + "\r\n" +  // 'A', CRLF
                                 "\n"                                          // blank line
                                 "00A5:" +
                                 FRAME_16 + "\n" +                          // wide, for 0x5C
                                 "2401:" + FRAME_16 + "\n" +                // SH's picture
                                 "3042:" + FRAME_16 + "\n" +                // あ
                                 "0391:" + DIAGONAL_8 + "\n" +              // Greek alpha
                                 "1F600:" + std::string(128, 'F') + "\n");  // 32 dots wide
  // Loading must succeed despite the CRLF, the blank line and the 32-dot glyph, none of which
  // counts as an error.
  const auto font = load_hex_font(path);
  ASSERT_TRUE(font) << font.failure().message;

  const GlyphCell diagonal{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
                           0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  GlyphCell frame_left{}, frame_right{};
  frame_left.fill(0x80), frame_right.fill(0x01);
  frame_left[0] = frame_right[0] = 0xFF;

  EXPECT_EQ(font->single('A'), diagonal);
  // The file does have a glyph for U+2401, yet the own cell wins.
  EXPECT_EQ(font->single(0x01), *own_cell(0x01));
  EXPECT_EQ(font->single(0xF1), *own_cell(0xF1));
  EXPECT_EQ(font->single(0x00), BLANK_GLYPH);
  EXPECT_EQ(font->left_half(0x82, 0xA0), frame_left);
  EXPECT_EQ(font->right_half(0x82, 0xA0), frame_right);
  // An eight-dot glyph in a loaded font is placed as in the built-in one: left half drawn, right
  // half blank.
  EXPECT_EQ(font->left_half(0x83, 0x9F), diagonal);
  EXPECT_EQ(font->right_half(0x83, 0x9F), BLANK_GLYPH);

  // What the file lacks the built-in glyphs draw: a missing letter, a wide glyph where one cell
  // has to do, a missing kanji; a pair that is no code still shows its box.
  for (const std::uint8_t code : {std::uint8_t{'B'}, std::uint8_t{0x5C}, std::uint8_t{0xB1}}) {
    EXPECT_EQ(font->single(code), Font::builtin().single(code)) << code;
    EXPECT_FALSE(is_hollow_box({font->single(code)})) << code << "\n"
                                                      << picture(font->single(code));
  }
  EXPECT_EQ(font->left_half(0x88, 0x9F), Font::builtin().left_half(0x88, 0x9F));
  EXPECT_EQ(font->right_half(0x88, 0x9F), Font::builtin().right_half(0x88, 0x9F));
  EXPECT_TRUE(is_hollow_box({font->left_half(0x85, 0x40), font->right_half(0x85, 0x40)}));
}

TEST_F(FontFile, ABadFileGivesOneLineThatSaysWhy) {
  // In order: no file, no glyphs, too few digits, a bad second line after a good one, no colon, a
  // bad digit in the code point and in the glyph, a code point too long, one past U+10FFFF, and
  // binary data.
  const struct {
    const char* content;  // null: no file at all
    const char* expected_part;
  } cases[] = {
      {nullptr, "No such file"},
      {"", "no glyph"},
      {"0041:00FF\n", "line 1"},
      {"0041:80402010080402018040201008040201\nhello\n", "line 2"},
      {"0041 80402010080402018040201008040201\n", "line 1"},
      {"00G1:80402010080402018040201008040201\n", "line 1"},
      {"0041:8040201008040201804020100804020X\n", "line 1"},
      {"1234567:80402010080402018040201008040201\n", "line 1"},
      {"110000:80402010080402018040201008040201\n", "line 1"},
      {"\x89PNG\r\n\x1a\n", "line 1"},
  };
  for (const auto& c : cases) {
    const std::string path =
        c.content ? write(c.content) : ::testing::TempDir() + "velumo_no_such_font.hex";
    const auto font = load_hex_font(path);
    SCOPED_TRACE(c.content ? c.content : "(no file)");
    EXPECT_FALSE(font);
    const std::string& error = font.failure().message;
    // The message must name the file as well as the reason, and stay on one line.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected_part), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST_F(FontFile, TheFontsOwnFileLoadsLikeTheBuiltInGlyphs) {
  const auto font = load_hex_font(VELUMO_UNIFONT_HEX);
  ASSERT_TRUE(font) << font.failure().message;
  // The loader and the built-in glyphs start from the same font, so all 256 single codes must
  // agree, own cells and blanks included.
  for (int code = 0; code < 256; ++code) {
    ASSERT_EQ(font->single(static_cast<std::uint8_t>(code)),
              Font::builtin().single(static_cast<std::uint8_t>(code)))
        << code;
  }
  // One pair with a glyph, one without a character, and one from the last lead-byte row of CP932.
  const std::pair<std::uint8_t, std::uint8_t> pairs[] = {{0x82, 0xA0}, {0x85, 0x40}, {0xFC, 0x4B}};
  for (const auto& [lead, trail] : pairs) {
    EXPECT_EQ(font->left_half(lead, trail), Font::builtin().left_half(lead, trail));
    EXPECT_EQ(font->right_half(lead, trail), Font::builtin().right_half(lead, trail));
  }
}

}  // namespace
}  // namespace velumo
