// The text layer: 80 columns of character cells, 25 or 20 rows, above the graphics plane.
//
// Rows 1..text_rows-1 are the scrolling area; the last row is the function-key line, which never
// scrolls. The layer keeps one rule at all times: a double-byte character fills two neighbouring
// cells of one row, left half then right half, and no half stands without its partner.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace velumo {

class Platform;

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS_MAX = 25;
inline constexpr std::uint8_t BLANK_CODE = 0x20;
inline constexpr std::uint8_t DEFAULT_TEXT_COLOUR = 7;

// A text colour number (0..31) is a colour in its low three bits (blue 1, green 2, red 4) and two
// attributes above them. Reverse lights the cell and shows the glyph's own dots through it; blink
// hides the text one phase of its cycle.
inline constexpr std::uint8_t TEXT_COLOUR_BITS = 7;
inline constexpr std::uint8_t TEXT_REVERSE = 8;
inline constexpr std::uint8_t TEXT_BLINK = 16;
inline constexpr int TEXT_COLOUR_MAX = 31;

// The layer covers the same 640x400 dots as the graphics plane: a cell is 8 dots wide, and the
// rows share the 400 raster lines, 16 each on 25 rows and 20 each on 20 (where the 16-dot glyph
// has blank lines above and below it).
inline constexpr int TEXT_CELL_WIDTH = 8;
inline constexpr int TEXT_LAYER_HEIGHT = 400;
constexpr int text_cell_height(int text_rows) {
  return TEXT_LAYER_HEIGHT / text_rows;
}

struct TextCell {
  enum class Part : std::uint8_t { single, left_half, right_half };
  std::uint8_t code = BLANK_CODE;  // single-byte code; lead byte (left half); trail byte (right)
  std::uint8_t colour = DEFAULT_TEXT_COLOUR;
  Part part = Part::single;

  friend bool operator==(const TextCell&, const TextCell&) = default;
};

inline constexpr TextCell BLANK_CELL{};

class TextLayer {
 public:
  explicit TextLayer(int text_rows = 25);

  int text_rows() const { return text_rows_; }
  int scroll_bottom() const { return text_rows_ - 1; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }  // 81: past the right edge
  std::uint8_t text_colour() const { return text_colour_; }
  const TextCell& cell(int row, int column) const { return cells_[index(row, column)]; }

  // Primitive steps of the operations; callers check arguments first. The steps of a text write
  // are defined below, inline: a message pass writes three texts, and a call for every step
  // would cost more than the cells it stores.
  void move_cursor(int row, int column) {
    cursor_row_ = row;
    cursor_column_ = column;
  }
  void set_colour(std::uint8_t colour) { text_colour_ = colour; }
  void blank_scrolling_area();
  void blank_last_row();
  // Writes one character at the cursor (a line end first when it would not fit) and advances.
  void put_single(std::uint8_t code);
  void put_double(std::uint8_t lead, std::uint8_t trail);
  // Writes a run of single-byte characters that fits on the cursor's row, in one block.
  void put_run(std::string_view codes);
  // Column 1 of the next row, or a scroll on the bottom row of the scrolling area or the last row.
  // Returns whether it scrolled.
  bool line_end();
  void scroll_up();

 private:
  static int index(int row, int column) { return (row - 1) * TEXT_COLUMNS + (column - 1); }
  void store(int row, int column, TextCell cell);
  // As many whole groups of eight single-byte cells of put_run as there are, or none where the
  // machine's byte order does not suit; returns how many codes it stored.
  static std::size_t put_eights(TextCell* cell, std::string_view codes, std::uint8_t colour);
  // Frees the partner of any double-byte half in the given cells, which are about to be replaced.
  void release_halves(int row, int first_column, int last_column);

  int text_rows_;
  std::array<TextCell, TEXT_ROWS_MAX * TEXT_COLUMNS> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  std::uint8_t text_colour_ = DEFAULT_TEXT_COLOUR;
};

inline bool TextLayer::line_end() {
  // The function-key line never scrolls: a line end there scrolls the area above it instead.
  if (cursor_row_ >= scroll_bottom()) {
    scroll_up();
    cursor_row_ = scroll_bottom();
    cursor_column_ = 1;
    return true;
  }
  ++cursor_row_;
  cursor_column_ = 1;
  return false;
}

inline void TextLayer::release_halves(int row, int first_column, int last_column) {
  // A double-byte character partly covered loses its other half, which becomes a space in the
  // colour it had; a lone half would otherwise show half a character.
  TextCell& first = cells_[index(row, first_column)];
  if (first.part == TextCell::Part::right_half && first_column > 1) {
    TextCell& partner = cells_[index(row, first_column - 1)];
    partner = TextCell{BLANK_CODE, partner.colour, TextCell::Part::single};
  }
  TextCell& last = cells_[index(row, last_column)];
  if (last.part == TextCell::Part::left_half && last_column < TEXT_COLUMNS) {
    TextCell& partner = cells_[index(row, last_column + 1)];
    partner = TextCell{BLANK_CODE, partner.colour, TextCell::Part::single};
  }
}

inline void TextLayer::store(int row, int column, TextCell cell) {
  cells_[index(row, column)] = cell;
}

inline void TextLayer::put_single(std::uint8_t code) {
  if (cursor_column_ > TEXT_COLUMNS) line_end();
  release_halves(cursor_row_, cursor_column_, cursor_column_);
  store(cursor_row_, cursor_column_, TextCell{code, text_colour_, TextCell::Part::single});
  ++cursor_column_;
}

inline void TextLayer::put_double(std::uint8_t lead, std::uint8_t trail) {
  // A double-byte character never straddles two rows: from column 80 it starts the next row, and
  // the skipped cell keeps what it showed.
  if (cursor_column_ >= TEXT_COLUMNS) line_end();
  release_halves(cursor_row_, cursor_column_, cursor_column_ + 1);
  store(cursor_row_, cursor_column_, TextCell{lead, text_colour_, TextCell::Part::left_half});
  store(cursor_row_, cursor_column_ + 1, TextCell{trail, text_colour_, TextCell::Part::right_half});
  cursor_column_ += 2;
}

inline std::size_t TextLayer::put_eights(TextCell* cell, std::string_view codes,
                                         std::uint8_t colour) {
  std::size_t done = 0;
  if constexpr (std::endian::native == std::endian::little && sizeof(TextCell) == 3) {
    // Eight cells are 24 bytes: three 64-bit stores, each assembled from one 64-bit load of the
    // codes and the colour and part bytes they all share. Stored one by one, a three-byte cell
    // costs several times as much, and this is where a long message spends its time.
    static_assert(offsetof(TextCell, code) == 0 && offsetof(TextCell, colour) == 1 &&
                  offsetof(TextCell, part) == 2);
    const std::uint64_t c = colour;
    const auto p = static_cast<std::uint64_t>(TextCell::Part::single);
    const std::uint64_t fill0 = c << 8 | p << 16 | c << 32 | p << 40 | c << 56;
    const std::uint64_t fill1 = p | c << 16 | p << 24 | c << 40 | p << 48;
    const std::uint64_t fill2 = c | p << 8 | c << 24 | p << 32 | c << 48 | p << 56;
    auto* out = reinterpret_cast<unsigned char*>(cell);
    for (; done + 8 <= codes.size(); done += 8, out += 24) {
      std::uint64_t x;
      std::memcpy(&x, codes.data() + done, sizeof x);
      // Codes 0..7 go to byte offsets 0, 3, 6 | 9, 12, 15 | 18, 21 of the three words.
      const std::uint64_t w0 = fill0 | (x & 0xFF) | (x & 0xFF00) << 16 | (x & 0xFF0000) << 32;
      const std::uint64_t w1 =
          fill1 | (x & 0xFF000000) >> 16 | (x & 0xFF00000000) | (x & 0xFF0000000000) << 16;
      const std::uint64_t w2 = fill2 | (x >> 32 & 0xFF0000) | (x & 0xFF00000000000000) >> 16;
      std::memcpy(out, &w0, sizeof w0);
      std::memcpy(out + 8, &w1, sizeof w1);
      std::memcpy(out + 16, &w2, sizeof w2);
    }
  }
  return done;
}

inline void TextLayer::put_run(std::string_view codes) {
  if (codes.empty()) return;
  const int first = cursor_column_;
  const int last = first + static_cast<int>(codes.size()) - 1;
  release_halves(cursor_row_, first, last);
  TextCell* cell = &cells_[index(cursor_row_, first)];
  const std::size_t size = codes.size();
  std::size_t done = 0;
  // Short texts (the star, a short message) go straight to the loop below. Past the last whole
  // group of eight, the last eight cells are stored once more, overlapping: the cells they store
  // twice get the same contents both times.
  if (size >= 8) {
    done = put_eights(cell, codes, text_colour_);
    if (done != 0 && done < size) {
      put_eights(cell + size - 8, codes.substr(size - 8), text_colour_);
      done = size;
    }
  }
  for (; done < size; ++done) {
    cell[done] =
        TextCell{static_cast<std::uint8_t>(codes[done]), text_colour_, TextCell::Part::single};
  }
  cursor_column_ = last + 1;
}

}  // namespace velumo
