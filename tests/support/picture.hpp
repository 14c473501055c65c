// Pictures a test compares: read from PNG files (the program's screenshots) or from memory (a
// terminal's kitty images), or read back from a window (support/virtual_display).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velumo::testing {

// 0x00RRGGBB pixels, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Picture&) const = default;
};

// Empty when the file cannot be read as a PNG image.
Picture read_png(const std::string& path);
// A PNG image held in memory; empty when it is none.
Picture decode_png(std::string_view bytes);

inline bool lit(std::uint32_t pixel) {
  return pixel != 0;
}

// The text cells (8 x 16 plane pixels) in which a picture shows a 640 x 400 screen otherwise:
// `shows(x, y)` tells whether the picture shows plane pixel (x, y) as the screen has it.
struct CellDifferences {
  std::string elsewhere;  // " row:column" for each such cell outside `message_row`
  int in_message_row = 0;
};
CellDifferences differing_cells(int message_row, const std::function<bool(int x, int y)>& shows);

}  // namespace velumo::testing
