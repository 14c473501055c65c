// A screen on a test platform, and readable views of its rows for failure messages.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/run_time_error.hpp"
#include "services/screen/screen.hpp"
#include "support/test_platform.hpp"

namespace velumo::testing {

struct ScreenFixture {
  explicit ScreenFixture(int rows = 25, ColourModel model = ColourModel::sixteen_colour)
      : screen(platform, rows, model) {}

  // The row's codes as bytes: a single-byte code, or the lead byte then the trail byte.
  std::string codes(int row) const {
    std::string out;
    for (int c = 1; c <= TEXT_COLUMNS; ++c) out += static_cast<char>(screen.text.cell(row, c).code);
    return out;
  }
  // The row's parts: s single, l left half, r right half.
  std::string parts(int row) const {
    std::string out;
    for (int c = 1; c <= TEXT_COLUMNS; ++c) {
      const auto part = screen.text.cell(row, c).part;
      out += part == TextCell::Part::left_half    ? 'l'
             : part == TextCell::Part::right_half ? 'r'
                                                  : 's';
    }
    return out;
  }
  void at(int row, int column) { screen.text.move_cursor(row, column); }

  TestPlatform platform;
  Screen screen;
};

// A row of 80 blanks with `text` starting at `column`.
inline std::string row_with(int column, const std::string& text) {
  std::string row(TEXT_COLUMNS, ' ');
  row.replace(column - 1, text.size(), text);
  return row;
}

// The error number an operation raised, or 0.
template <typename Operation>
int error_of(Operation operation) {
  try {
    operation();
  } catch (const ProgramEnd& end) {
    return end.error_number;
  }
  return 0;
}

}  // namespace velumo::testing
