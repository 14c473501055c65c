// How the frame is shown in a terminal: by which means, and on which cells.
#pragma once

#include <cstdint>
#include <optional>

#include "host/terminal/terminal_mode.hpp"

namespace velumo {

enum class PictureKind : std::uint8_t { symbols, sixels, kitty };
enum class ColourDepth : std::uint8_t { direct, indexed_256, indexed_16, two_colours };

// What the terminal can do: as the terminal database knows it from the environment, and as the
// terminal itself answers when asked.
struct TerminalAbilities {
  bool kitty_images = false;
  bool sixels = false;
  bool direct_colour = false;
  bool colours_256 = false;
  bool colours_16 = false;
  // Holds back what it is sent between the two marks of a synchronized update.
  bool synchronized_output = false;
  // Draws the sextant symbols (U+1FB00 onwards); without them, half blocks and quadrants.
  bool sextants = false;
  // The largest sixel image it shows, in pixels; 1000 x 1000 where it does not say.
  int largest_sixel_width = 1000;
  int largest_sixel_height = 1000;
  // The size of one cell in pixels, where it says (0 where not).
  int cell_pixel_width = 0;
  int cell_pixel_height = 0;
  // Whether its own background is dark, where it says.
  std::optional<bool> dark_background = std::nullopt;
  // Applies an edit of a kitty image's frame to the image it shows; elsewhere images are sent
  // whole.
  bool kitty_frame_edits = false;
  // Reached through tmux or screen, which take kitty images for titles: none is sent, asked
  // for or not.
  bool multiplexed = false;
};

struct PictureChoice {
  PictureKind kind = PictureKind::symbols;
  ColourDepth depth = ColourDepth::direct;  // of symbols; pictures in pixels are always direct
  bool sextants = true;      // of symbols: sextants, or half blocks and quadrants (blocks)
  bool kitty_edits = false;  // of kitty images: what changed sent as edits of the image shown
};

// The best the terminal can do, or what was asked for: a request is obeyed even where the
// database does not know the terminal for it, since the user knows better; only kitty images
// asked for through a multiplexer are drawn as the terminal's best, since they would show as a
// title there, not as a picture. Kitty images come before sixels: where the terminal applies
// edits of them (kitty), only what changed is sent; elsewhere (Konsole, whose sixels leave a
// cell column of its own background beside the picture) the whole image at each change.
PictureChoice choose_picture(TerminalMode requested, const TerminalAbilities& abilities);

// The terminal's size in cells, and in pixels where it tells them (0 where not).
struct TerminalSize {
  int columns = 80;
  int rows = 24;
  int pixel_width = 0;
  int pixel_height = 0;

  friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Where the picture goes: its top-left cell (1-based), how many cells it covers, and the pixel
// size of one cell as the picture is made for it.
//
// A picture in pixels is an image of exactly those cells (columns x cell_width by rows x
// cell_height), black where the frame does not reach, with the frame in it at a whole `scale`
// and its top-left pixel at (frame_x, frame_y) of the image: negative where the terminal is too
// small for the whole frame even at scale 1, which then shows its middle.
struct PictureLayout {
  int column = 1;
  int row = 1;
  int columns = 1;
  int rows = 1;
  int cell_width = 8;
  int cell_height = 16;
  int scale = 1;
  int frame_x = 0;
  int frame_y = 0;

  int image_width() const { return columns * cell_width; }
  int image_height() const { return rows * cell_height; }

  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// The frame at its own shape, as large as the terminal allows, centred. Symbols on 80 x 25
// cells or more take a whole multiple of that, so that every text cell has cells of its own;
// symbols may fill every row; a picture in pixels leaves the bottom row free, since the cursor
// goes to the line below it and would scroll the screen from there. Pixels are shown only at a
// whole multiple of the frame's size, so that every dot stays sharp: the largest that fits the
// terminal (and, for sixels, the largest image it takes), padded with black to whole cells. The
// cell size is the terminal's window size over its cells, else what the terminal answered, else
// 8 x 16.
PictureLayout fit_picture(PictureKind kind, const TerminalSize& size,
                          const TerminalAbilities& abilities = {});

}  // namespace velumo
