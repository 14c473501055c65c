/*
 * Builds the sequences that carry run-time numbers, written in decimal between CSI and a final
 * letter: cursor_to(3, 10) gives CSI, then 3;10H.
 */
#include "host/terminal/escape_sequences.hpp"

namespace velumo {

std::string cursor_to(int row, int column) {
  return std::string(CSI) + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string cursor_to_column(int column) {
  return std::string(CSI) + std::to_string(column) + "G";
}

std::string cursor_up(int rows) {
  return std::string(CSI) + std::to_string(rows) + "A";
}

std::string erase_characters(int count) {
  return std::string(CSI) + std::to_string(count) + "X";
}

}  // namespace velumo
