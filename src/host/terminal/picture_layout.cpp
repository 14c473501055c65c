#include "host/terminal/picture_layout.hpp"

#include <algorithm>
#include <cmath>

#include "host/frame/frame.hpp"
#include "services/screen/text_layer.hpp"

namespace velumo {

namespace {

// Without a pixel size from the terminal, the usual cell of a terminal font: twice as high as
// wide.
constexpr int USUAL_CELL_WIDTH = 8;
constexpr int USUAL_CELL_HEIGHT = 16;

int rounded(double value) {
  return std::max(1, static_cast<int>(std::lround(value)));
}

int cells_for(int pixels, int cell) {
  return (pixels + cell - 1) / cell;
}

// A sixel image is drawn in bands of six rows: its last band is sent whole.
int sixel_height(int pixels) {
  return (pixels + 5) / 6 * 6;
}

PictureLayout fit_pixels(PictureKind kind, int columns, int rows,
                         const TerminalAbilities& abilities, PictureLayout layout) {
  const int cell_w = layout.cell_width;
  const int cell_h = layout.cell_height;
  const int usable_rows = std::max(1, rows - 1);
  const auto fits = [&](int scale) {
    const int across = cells_for(FRAME_WIDTH * scale, cell_w);
    const int down = cells_for(FRAME_HEIGHT * scale, cell_h);
    if (across > columns || down > usable_rows) return false;
    return kind != PictureKind::sixels ||
           (across * cell_w <= abilities.largest_sixel_width &&
            sixel_height(down * cell_h) <= abilities.largest_sixel_height);
  };
  int scale = 1;
  while (fits(scale + 1)) ++scale;
  layout.scale = scale;
  layout.columns = std::min(columns, cells_for(FRAME_WIDTH * scale, cell_w));
  layout.rows = std::min(usable_rows, cells_for(FRAME_HEIGHT * scale, cell_h));
  layout.frame_x = (layout.image_width() - FRAME_WIDTH * scale) / 2;
  layout.frame_y = (layout.image_height() - FRAME_HEIGHT * scale) / 2;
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
  switch (requested) {
    case TerminalMode::kitty:
      if (abilities.multiplexed) break;
      return {PictureKind::kitty, ColourDepth::direct, true, abilities.kitty_frame_edits};
    case TerminalMode::sixels:
      return {PictureKind::sixels, ColourDepth::direct};
    case TerminalMode::symbols:
      return {PictureKind::symbols, depth, true};
    case TerminalMode::blocks:
      return {PictureKind::symbols, depth, false};
    case TerminalMode::automatic:
      break;
  }
  const bool kitty = abilities.kitty_images && !abilities.multiplexed;
  if (kitty) return {PictureKind::kitty, ColourDepth::direct, true, abilities.kitty_frame_edits};
  if (abilities.sixels) return {PictureKind::sixels, ColourDepth::direct};
  return {PictureKind::symbols, depth, abilities.sextants};
}

PictureLayout fit_picture(PictureKind kind, const TerminalSize& size,
                          const TerminalAbilities& abilities) {
  PictureLayout layout;
  const int columns = std::max(1, size.columns);
  const int rows = std::max(1, size.rows);
  if (size.pixel_width >= columns && size.pixel_height >= rows) {
    layout.cell_width = size.pixel_width / columns;
    layout.cell_height = size.pixel_height / rows;
  } else if (abilities.cell_pixel_width > 0 && abilities.cell_pixel_height > 0) {
    layout.cell_width = abilities.cell_pixel_width;
    layout.cell_height = abilities.cell_pixel_height;
  } else {
    layout.cell_width = USUAL_CELL_WIDTH;
    layout.cell_height = USUAL_CELL_HEIGHT;
  }
  if (kind != PictureKind::symbols) return fit_pixels(kind, columns, rows, abilities, layout);
  if (columns >= TEXT_COLUMNS && rows >= TEXT_ROWS_MAX) {
    const int times = std::min(columns / TEXT_COLUMNS, rows / TEXT_ROWS_MAX);
    layout.columns = TEXT_COLUMNS * times;
    layout.rows = TEXT_ROWS_MAX * times;
    layout.column = 1 + (columns - layout.columns) / 2;
    layout.row = 1 + (rows - layout.rows) / 2;
    return layout;
  }
  const double cell_w = layout.cell_width;
  const double cell_h = layout.cell_height;
  // The scale from frame pixels to terminal pixels that fits both ways.
  const double scale = std::min(columns * cell_w / FRAME_WIDTH, rows * cell_h / FRAME_HEIGHT);
  layout.columns = std::min(columns, rounded(FRAME_WIDTH * scale / cell_w));
  layout.rows = std::min(rows, rounded(FRAME_HEIGHT * scale / cell_h));
  layout.column = 1 + (columns - layout.columns) / 2;
  layout.row = 1 + (rows - layout.rows) / 2;
  return layout;
}

}  // namespace velumo
