// The picture's layout made from whatever the terminal says of its size and cells: the size of
// its window (columns, rows, pixels) and its answers about cells and sixel images.
//
// Input: a byte for the picture's kind, eight 16-bit numbers (columns, rows, pixel width and
// height of the window; the cell's height and width and the largest sixel image's width and
// height as the terminal answers them), little-endian.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.hpp"
#include "host/frame/frame.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/terminal_queries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velumo;
  using fuzzing::require;
  if (size < 17) return 0;
  const auto number = [&](int i) { return data[1 + 2 * i] | data[2 + 2 * i] << 8; };
  const PictureKind kind = static_cast<PictureKind>(data[0] % 3);
  // The window as the system gives it: a terminal of no cells is taken as 80 x 24.
  TerminalSize window{number(0), number(1), number(2), number(3)};
  if (window.columns == 0 || window.rows == 0) window = {};

  TerminalAnswers answers;
  read_terminal_answer(
      "\x1b[6;" + std::to_string(number(4)) + ";" + std::to_string(number(5)) + "t", answers);
  read_terminal_answer(
      "\x1b[?2;0;" + std::to_string(number(6)) + ";" + std::to_string(number(7)) + "S", answers);
  TerminalAbilities abilities;
  abilities = with_answers(abilities, answers, {});

  const PictureLayout layout = fit_picture(kind, window, abilities);
  const int usable_rows = kind == PictureKind::symbols ? window.rows : std::max(1, window.rows - 1);
  require(layout.columns >= 1 && layout.rows >= 1, "at least one cell", layout.columns,
          layout.rows);
  require(layout.column >= 1 && layout.column - 1 + layout.columns <= window.columns,
          "inside the terminal's columns", layout.column, layout.columns);
  require(layout.row >= 1 && layout.row - 1 + layout.rows <= usable_rows,
          "inside the terminal's rows", layout.row, layout.rows);
  require(plausible_cells(layout.cell_width, layout.cell_height, 1, 1), "a plausible cell",
          layout.cell_width, layout.cell_height);
  if (kind == PictureKind::symbols) {
    require(layout.columns <= 4 * 80 && layout.rows <= 4 * 25, "symbols at most four times",
            layout.columns, layout.rows);
    return 0;
  }
  require(layout.image_width() <= LARGEST_WINDOW_PIXELS &&
              layout.image_height() <= LARGEST_WINDOW_PIXELS,
          "no image larger than a window", layout.image_width(), layout.image_height());
  const int rows_shown = kind == PictureKind::sixels ? whole_sixel_bands(layout.image_height())
                                                     : layout.image_height();
  require(layout.frame_x >= 0 && layout.frame_x + layout.shown_width <= layout.image_width(),
          "the whole frame across", layout.frame_x, layout.shown_width);
  // (A terminal with less room than one sixel band can show none.)
  require(rows_shown == 0 ||
              (layout.frame_y >= 0 && layout.frame_y + layout.shown_height <= rows_shown),
          "the whole frame down, in whole bands", layout.frame_y, layout.shown_height);
  require(layout.shown_width >= 1 && layout.shown_height >= 1, "something shown",
          layout.shown_width, layout.shown_height);
  if (layout.scale > 0) {
    require(layout.shown_width == FRAME_WIDTH * layout.scale &&
                layout.shown_height == FRAME_HEIGHT * layout.scale,
            "a whole scale", layout.shown_width, layout.scale);
  } else {
    // Reduced: the frame's shape, to a pixel.
    const long difference = static_cast<long>(layout.shown_width) * FRAME_HEIGHT -
                            static_cast<long>(layout.shown_height) * FRAME_WIDTH;
    require(difference > -FRAME_WIDTH - FRAME_HEIGHT && difference < FRAME_WIDTH + FRAME_HEIGHT,
            "the frame's shape", layout.shown_width, layout.shown_height);
    require(layout.shown_width < FRAME_WIDTH, "reduced only where 1x does not fit",
            layout.shown_width);
  }
  // (Where the terminal takes no sixel image of one cell, or of one band, nothing fits.)
  if (kind == PictureKind::sixels && layout.cell_width <= abilities.largest_sixel_width &&
      whole_sixel_bands(layout.cell_height) <= abilities.largest_sixel_height &&
      abilities.largest_sixel_height >= 6) {
    require(layout.image_width() <= abilities.largest_sixel_width &&
                rows_shown <= abilities.largest_sixel_height,
            "no sixel image larger than the terminal takes", layout.image_width(), rows_shown);
  }
  return 0;
}
