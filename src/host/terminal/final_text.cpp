#include "host/terminal/final_text.hpp"

#include <algorithm>
#include <cstdint>

#include "host/glyphs/code_points.hpp"
#include "host/terminal/text_characters.hpp"
#include "services/text/utf8.hpp"

namespace velumo {

namespace {

constexpr std::uint8_t REVERSE = TEXT_REVERSE;
constexpr std::uint8_t BLINK = TEXT_BLINK;

// The terminal's colour numbers have red in the low bit and blue in the high one; the machine's
// have them the other way round (blue 1, green 2, red 4).
int terminal_colour(std::uint8_t colour) {
  return (colour & 4 ? 1 : 0) | (colour & 2 ? 2 : 0) | (colour & 1 ? 4 : 0);
}

std::string attributes(std::uint8_t colour, bool coloured) {
  std::string sgr = "\x1b[0";
  if (coloured && (colour & 7) != DEFAULT_TEXT_COLOUR) {
    sgr += ";3" + std::to_string(terminal_colour(colour));
  }
  if (colour & REVERSE) sgr += ";7";
  if (colour & BLINK) sgr += ";5";
  return sgr + "m";
}

// The last column of the row that shows anything within the terminal's width, or 0.
int last_shown(const TextLayer& text, int row, int width) {
  for (int column = width; column >= 1; --column) {
    const TextCell& cell = text.cell(row, column);
    // A left half on the terminal's last column shows nothing: its character does not fit.
    if (cell.part == TextCell::Part::left_half && column == width) continue;
    if (shows_something(cell)) return column;
  }
  return 0;
}

void write_row(const TextLayer& text, int row, int width, bool coloured, std::string& out) {
  const int last = last_shown(text, row, width);
  std::uint8_t current = DEFAULT_TEXT_COLOUR;
  bool pinned = true;  // whether the terminal's column is known to be this cell's
  for (int column = 1; column <= last; ++column) {
    const TextCell& cell = text.cell(row, column);
    char32_t c;
    int cells = 1;
    if (cell.part == TextCell::Part::left_half) {
      if (column + 1 > width) {
        c = U' ';  // the right half is beyond the terminal's edge: half a character is none
      } else {
        c = double_character(cell.code, text.cell(row, column + 1).code);
        cells = 2;
      }
    } else if (cell.part == TextCell::Part::right_half) {
      c = U' ';  // never reached: a left half takes its right half with it
    } else {
      c = single_character(cell.code);
    }
    // A blank that is not reversed looks the same in any colour: no change of attributes for it.
    const bool plain_blank = c == U' ' && !(cell.colour & REVERSE);
    const auto shown = static_cast<std::uint8_t>(
        coloured ? cell.colour : (cell.colour & ~7) | DEFAULT_TEXT_COLOUR);
    if (!plain_blank && shown != current) {
      out += attributes(shown, coloured);
      current = shown;
    }
    if (!pinned) out += "\x1b[" + std::to_string(column) + "G";
    out += utf8_of(c);
    pinned = c < 0x80;
    column += cells - 1;
  }
  if (current != DEFAULT_TEXT_COLOUR) out += "\x1b[0m";
}

}  // namespace

std::string final_text(const TextLayer& text, int terminal_columns, bool coloured) {
  const int width = std::clamp(terminal_columns, 1, TEXT_COLUMNS);
  int last_row = text.cursor_row();
  for (int row = last_row + 1; row <= text.text_rows(); ++row) {
    if (last_shown(text, row, width) > 0) last_row = row;
  }
  // Written from column 1 of the line the cursor is on, each line cleared first in case the
  // terminal had something there.
  std::string out = "\r";
  for (int row = 1; row <= last_row; ++row) {
    out += "\x1b[K";
    write_row(text, row, width, coloured, out);
    if (row < last_row) out += "\r\n";
  }
  if (last_row > text.cursor_row())
    out += "\x1b[" + std::to_string(last_row - text.cursor_row()) + "A";
  out += "\x1b[" + std::to_string(std::min(text.cursor_column(), width)) + "G";
  return out;
}

}  // namespace velumo
