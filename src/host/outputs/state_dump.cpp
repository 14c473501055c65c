/*
 * Writes the text layer, the graphics plane and the random state into one string in a fixed order,
 * read straight from the machine without changing it.
 */
#include "host/outputs/state_dump.hpp"

#include <cstdio>

namespace velumo {

namespace {

constexpr char HEX_DIGITS[] = "0123456789abcdef";

char part_letter(TextCell::Part part) {
  switch (part) {
    case TextCell::Part::left_half:
      return 'l';
    case TextCell::Part::right_half:
      return 'r';
    case TextCell::Part::single:
      break;
  }
  return 's';
}

}  // namespace

std::string state_dump(const Machine& machine) {
  const TextLayer& text = machine.screen.text;
  const GraphicsPlane& plane = machine.screen.plane;
  std::string out;
  // Eight characters a cell cover the part letter, two code digits, a colon, three colour digits
  // and the space or line feed after it.
  out.reserve(PLANE_HEIGHT * (PLANE_WIDTH + 1) + text.text_rows() * TEXT_COLUMNS * 8 + 256);
  out += "VELUMO-STATE 1\n";
  out += "text-rows " + std::to_string(text.text_rows()) + "\n";
  out += "colour-model " + std::to_string(palette_size(plane.model)) + "\n";
  out += "cursor " + std::to_string(text.cursor_row()) + " " +
         std::to_string(text.cursor_column()) + "\n";
  out += "text-colour " + std::to_string(text.text_colour()) + "\n";
  out += "random-state " + std::to_string(machine.random.random_state) + "\n";
  out += "palette";
  for (int i = 0; i < palette_size(plane.model); ++i) {
    out += ' ';
    out += std::to_string(plane.palette[i]);
  }
  out += "\ntext\n";
  for (int row = 1; row <= text.text_rows(); ++row) {
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
      const TextCell& cell = text.cell(row, column);
      if (column > 1) out += ' ';
      // A single cell with code 0x41 and colour 7 comes out as s41:7, high half of the code first.
      out += part_letter(cell.part);
      out += HEX_DIGITS[cell.code >> 4];
      out += HEX_DIGITS[cell.code & 15];
      out += ':';
      out += std::to_string(cell.colour);
    }
    out += '\n';
  }
  out += "plane\n";
  for (int y = 0; y < PLANE_HEIGHT; ++y) {
    // One digit a pixel with no separator, so pixel values must stay within 0 to 15 to index
    // HEX_DIGITS.
    for (int x = 0; x < PLANE_WIDTH; ++x) out += HEX_DIGITS[plane.pixel(x, y)];
    out += '\n';
  }
  out += "end\n";
  return out;
}

}  // namespace velumo
