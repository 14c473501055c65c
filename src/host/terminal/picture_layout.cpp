#include "host/terminal/picture_layout.hpp"

#include <algorithm>

#include "host/frame/frame.hpp"
#include "services/screen/text_layer.hpp"

namespace velumo {

namespace {

// Without a pixel size from the terminal, the usual cell of a terminal font: twice as high as
// wide.
constexpr int USUAL_CELL_WIDTH = 8;
constexpr int USUAL_CELL_HEIGHT = 16;

// Symbols at more than four times 80 x 25 would split a frame pixel between sub-cells: they
// would show nothing more, at the cost of cells without number.
constexpr int LARGEST_SYMBOL_MULTIPLE = 4;

// Rounds up, so a partly covered cell counts whole: 641 pixels in cells of 8 take 81.
int cells_for(int pixels, int cell) {
  return (pixels + cell - 1) / cell;
}

// The rows of cells an image of `pixels` rows takes: for sixels, rows whose whole bands hold it.
int rows_for(PictureKind kind, int pixels, int cell) {
  int rows = cells_for(pixels, cell);
  if (kind == PictureKind::sixels) {
    while (whole_sixel_bands(rows * cell) < pixels) ++rows;
  }
  return rows;
}

// The image rows a picture of `rows` cells shows its frame in.
int rows_showing(PictureKind kind, int rows, int cell) {
  const int pixels = rows * cell;
  return kind == PictureKind::sixels ? whole_sixel_bands(pixels) : pixels;
}

PictureLayout fit_pixels(PictureKind kind, int columns, int rows,
                         const TerminalAbilities& abilities, PictureLayout layout) {
  const int cell_w = layout.cell_width;
  const int cell_h = layout.cell_height;
  const int usable_rows = std::max(1, rows - 1);
  const bool sixels = kind == PictureKind::sixels;
  const auto fits = [&](int width, int height) {
    const int across = cells_for(width, cell_w);
    const int down = rows_for(kind, height, cell_h);
    if (across > columns || down > usable_rows) return false;
    if (across * cell_w > LARGEST_WINDOW_PIXELS || down * cell_h > LARGEST_WINDOW_PIXELS) {
      return false;
    }
    return !sixels || (across * cell_w <= abilities.largest_sixel_width &&
                       rows_showing(kind, down, cell_h) <= abilities.largest_sixel_height);
  };
  int scale = 1;
  while (fits(FRAME_WIDTH * (scale + 1), FRAME_HEIGHT * (scale + 1))) ++scale;
  int width = FRAME_WIDTH * scale;
  int height = FRAME_HEIGHT * scale;
  if (!fits(width, height)) {
    // The room there is in whole cells, and the frame's shape in it.
    scale = 0;
    int room_columns = std::min(columns, LARGEST_WINDOW_PIXELS / cell_w);
    int room_rows = std::min(usable_rows, LARGEST_WINDOW_PIXELS / cell_h);
    if (sixels) {
      room_columns = std::min(room_columns, abilities.largest_sixel_width / cell_w);
      while (room_rows > 1 &&
             rows_showing(kind, room_rows, cell_h) > abilities.largest_sixel_height) {
        --room_rows;
      }
    }
    const int room_w = std::max(1, room_columns * cell_w);
    const int room_h = std::max(1, rows_showing(kind, room_rows, cell_h));
    if (static_cast<long long>(room_w) * FRAME_HEIGHT <=
        static_cast<long long>(room_h) * FRAME_WIDTH) {
      width = room_w;
      height = std::max(1, room_w * FRAME_HEIGHT / FRAME_WIDTH);
    } else {
      height = room_h;
      width = std::max(1, room_h * FRAME_WIDTH / FRAME_HEIGHT);
    }
    // Room to spare one way (a cell taller than the sixel images the terminal takes) is still no
    // room for more than 1x.
    width = std::min(width, FRAME_WIDTH - 1);
    height = std::min(height, FRAME_HEIGHT - 1);
  }
  layout.scale = scale;
  layout.shown_width = width;
  layout.shown_height = height;
  layout.columns = std::min(columns, cells_for(width, cell_w));
  layout.rows = std::min(usable_rows, rows_for(kind, height, cell_h));
  layout.frame_x = (layout.image_width() - width) / 2;
  layout.frame_y = (rows_showing(kind, layout.rows, cell_h) - height) / 2;
  layout.column = 1 + (columns - layout.columns) / 2;
  layout.row = 1 + (usable_rows - layout.rows) / 2;
  return layout;
}

}  // namespace

PictureChoice choose_picture(TerminalMode requested, const TerminalAbilities& abilities) {
  ColourDepth depth = ColourDepth::two_colours;
  if (abilities.direct_colour) {
    depth = ColourDepth::direct;
  } else if (abilities.colours_256) {
    depth = ColourDepth::indexed_256;
  } else if (abilities.colours_16) {
    depth = ColourDepth::indexed_16;
  }
  PictureChoice sixels{PictureKind::sixels, ColourDepth::direct};
  sixels.sixel_black = !abilities.empty_sixels_show_cells;
  switch (requested) {
    case TerminalMode::kitty:
      if (abilities.multiplexed) break;
      return {PictureKind::kitty, ColourDepth::direct, true, abilities.kitty_frame_edits};
    case TerminalMode::sixels:
      return sixels;
    case TerminalMode::symbols:
      return {PictureKind::symbols, depth, true};
    case TerminalMode::blocks:
      return {PictureKind::symbols, depth, false};
    case TerminalMode::automatic:
      break;
  }
  const bool kitty = abilities.kitty_images && !abilities.multiplexed;
  if (kitty) return {PictureKind::kitty, ColourDepth::direct, true, abilities.kitty_frame_edits};
  if (abilities.sixels) return sixels;
  return {PictureKind::symbols, depth, abilities.sextants};
}

bool plausible_cells(int width, int height, int columns, int rows) {
  return width >= SMALLEST_CELL_PIXELS && height >= SMALLEST_CELL_PIXELS &&
         static_cast<long long>(width) * columns <= LARGEST_WINDOW_PIXELS &&
         static_cast<long long>(height) * rows <= LARGEST_WINDOW_PIXELS;
}

PictureLayout fit_picture(PictureKind kind, const TerminalSize& size,
                          const TerminalAbilities& abilities) {
  PictureLayout layout;
  const int columns = std::max(1, size.columns);
  const int rows = std::max(1, size.rows);
  if (plausible_cells(size.pixel_width / columns, size.pixel_height / rows, columns, rows)) {
    layout.cell_width = size.pixel_width / columns;
    layout.cell_height = size.pixel_height / rows;
  } else if (plausible_cells(abilities.cell_pixel_width, abilities.cell_pixel_height, columns,
                             rows)) {
    layout.cell_width = abilities.cell_pixel_width;
    layout.cell_height = abilities.cell_pixel_height;
  } else {
    layout.cell_width = USUAL_CELL_WIDTH;
    layout.cell_height = USUAL_CELL_HEIGHT;
  }
  if (kind != PictureKind::symbols) return fit_pixels(kind, columns, rows, abilities, layout);
  if (columns >= TEXT_COLUMNS && rows >= TEXT_ROWS_MAX) {
    const int times =
        std::min({columns / TEXT_COLUMNS, rows / TEXT_ROWS_MAX, LARGEST_SYMBOL_MULTIPLE});
    layout.columns = TEXT_COLUMNS * times;
    layout.rows = TEXT_ROWS_MAX * times;
    layout.column = 1 + (columns - layout.columns) / 2;
    layout.row = 1 + (rows - layout.rows) / 2;
    return layout;
  }
  // Fewer rows or columns than the text has: a cell for each text cell there is room for.
  layout.columns = std::min(columns, TEXT_COLUMNS);
  layout.rows = std::min(rows, TEXT_ROWS_MAX);
  layout.column = 1 + (columns - layout.columns) / 2;
  layout.row = 1 + (rows - layout.rows) / 2;
  return layout;
}

}  // namespace velumo
