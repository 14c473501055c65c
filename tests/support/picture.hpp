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

// A window against the program's own 640 x 400 screenshot of its last state, `shows` telling for
// each plane pixel whether the window has it lit or dark as the screenshot does. Palette and text
// colours change on every pass, so only lit or dark is compared. The star goes on moving between
// the look at the window and the end: each picture shows a blank where it last stood and the star
// one column on, so up to four cells of the message's row may differ.
void expect_shows(const Picture& screen, int message_row,
                  const std::function<bool(int x, int y)>& shows);

}  // namespace velumo::testing
