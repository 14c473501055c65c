// The text layer: cells, cursor, wrapping and scrolling.
#include "services/screen/text_layer.hpp"

#include <algorithm>

namespace velumo {

TextLayer::TextLayer(int text_rows) : text_rows_(text_rows) {}

void TextLayer::move_cursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

// Stops before the function-key row and leaves the cursor where it was.
void TextLayer::blank_scrolling_area() {
  std::fill_n(cells_.begin(), scroll_bottom() * TEXT_COLUMNS, BLANK_CELL);
}

void TextLayer::blank_last_row() {
  std::fill_n(cells_.begin() + index(text_rows_, 1), TEXT_COLUMNS, BLANK_CELL);
}

void TextLayer::scroll_up() {
  const int bottom = scroll_bottom();
  // With 25 rows, rows 2..24 move to 1..23; copying front to back reads each cell before it is
  // overwritten.
  std::copy(cells_.begin() + index(2, 1), cells_.begin() + index(bottom + 1, 1), cells_.begin());
  std::fill_n(cells_.begin() + index(bottom, 1), TEXT_COLUMNS, BLANK_CELL);
}

bool TextLayer::line_end() {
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

void TextLayer::release_halves(int row, int first_column, int last_column) {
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

void TextLayer::store(int row, int column, TextCell cell) {
  cells_[index(row, column)] = cell;
}

void TextLayer::put_single(std::uint8_t code) {
  if (cursor_column_ > TEXT_COLUMNS) line_end();
  release_halves(cursor_row_, cursor_column_, cursor_column_);
  store(cursor_row_, cursor_column_, TextCell{code, text_colour_, TextCell::Part::single});
  ++cursor_column_;
}

void TextLayer::put_double(std::uint8_t lead, std::uint8_t trail) {
  // A double-byte character never straddles two rows: from column 80 it starts the next row, and
  // the skipped cell keeps what it showed.
  if (cursor_column_ >= TEXT_COLUMNS) line_end();
  release_halves(cursor_row_, cursor_column_, cursor_column_ + 1);
  store(cursor_row_, cursor_column_, TextCell{lead, text_colour_, TextCell::Part::left_half});
  store(cursor_row_, cursor_column_ + 1, TextCell{trail, text_colour_, TextCell::Part::right_half});
  cursor_column_ += 2;
}

void TextLayer::put_run(std::string_view codes) {
  if (codes.empty()) return;
  const int first = cursor_column_;
  const int last = first + static_cast<int>(codes.size()) - 1;
  release_halves(cursor_row_, first, last);
  TextCell* cell = &cells_[index(cursor_row_, first)];
  for (const char code : codes) {
    *cell++ = TextCell{static_cast<std::uint8_t>(code), text_colour_, TextCell::Part::single};
  }
  cursor_column_ = last + 1;
}

}  // namespace velumo
