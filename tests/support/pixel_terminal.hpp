// A terminal that shows pictures in pixels, for tests: it reads what the program writes (cursor
// moves, erasing, SGR backgrounds, sixel images, kitty images and their edits) and keeps the
// pixels its screen would show, so that a test can hold them against the frame.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/virtual_display.hpp"

namespace velumo::testing {

// Where the screen was erased with the terminal's own background, not with black.
inline constexpr std::uint32_t TERMINAL_BACKGROUND = 0xDEFACE;

// The colour a terminal shows for a sixel colour register of whole percentages.
inline std::uint32_t from_percentages(int red, int green, int blue) {
  const auto level = [](int percent) {
    return static_cast<std::uint32_t>((percent * 255 + 50) / 100);
  };
  return level(red) << 16 | level(green) << 8 | level(blue);
}
// The colour a terminal shows for `colour` sent in whole percentages, as sixels send it.
std::uint32_t as_sixel_colour(std::uint32_t colour);

class PixelTerminal {
 public:
  PixelTerminal(int columns, int rows, int cell_width, int cell_height);

  // Reads `bytes`; false with a reason in error() at the first thing it cannot read.
  bool read(std::string_view bytes);
  const std::string& error() const { return error_; }

  // The screen as it shows now: sixels drawn into it, kitty images on top.
  Picture screen() const;

  // What was read: sixel images with their top cell row (1-based), and kitty commands.
  std::vector<int> sixel_rows;
  int kitty_images_sent = 0;
  int kitty_edits = 0;
  int kitty_deletions = 0;
  int colour_definitions = 0;  // in the sixel images read
  int highest_register = -1;   // the highest colour register they defined

 private:
  struct KittyImage {
    Picture pixels;
    int column = 0, row = 0;  // its placement, 1-based
    bool placed = false;
  };
  bool control(std::string_view sequence);
  bool sixel(std::string_view data);
  bool kitty(std::string_view command);
  bool fail(std::string reason);

  int columns_, rows_, cell_width_, cell_height_;
  Picture pixels_;
  int row_ = 1, column_ = 1;
  bool black_background_ = false;
  std::map<int, KittyImage> kitty_images_;
  std::string kitty_payload_;
  std::string kitty_control_;
  std::string error_;
};

}  // namespace velumo::testing
