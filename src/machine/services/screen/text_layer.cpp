// The text layer: cells, cursor, wrapping and scrolling.
#include "services/screen/text_layer.hpp"

#include <algorithm>

namespace velumo {

TextLayer::TextLayer(int text_rows) : text_rows_(text_rows) {}

void TextLayer::blank_scrolling_area() {
  // Only whole rows are blanked, so no double-byte half loses its partner; the cursor stays put.
  std::fill_n(cells_.begin(), scroll_bottom() * TEXT_COLUMNS, BLANK_CELL);
}

void TextLayer::blank_last_row() {
  std::fill_n(cells_.begin() + index(text_rows_, 1), TEXT_COLUMNS, BLANK_CELL);
}

void TextLayer::scroll_up() {
  const int bottom = scroll_bottom();
  // The destination starts before the source, so this overlapping forward copy is sound: with 25
  // rows, rows 2..24 land on 1..23.
  std::copy(cells_.begin() + index(2, 1), cells_.begin() + index(bottom + 1, 1), cells_.begin());
  std::fill_n(cells_.begin() + index(bottom, 1), TEXT_COLUMNS, BLANK_CELL);
}

}  // namespace velumo
