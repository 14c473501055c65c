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
      return {PictureKind::kitty, ColourDepth::direct};
    case TerminalMode::sixels:
      return {PictureKind::sixels, ColourDepth::direct};
    case TerminalMode::symbols:
      return {PictureKind::symbols, depth, true};
    case TerminalMode::blocks:
      return {PictureKind::symbols, depth, false};
    case TerminalMode::automatic:
      break;
  }
  if (abilities.kitty_images) return {PictureKind::kitty, ColourDepth::direct};
  if (abilities.sixels) return {PictureKind::sixels, ColourDepth::direct};
  return {PictureKind::symbols, depth, abilities.sextants};
}

PictureLayout fit_picture(PictureKind kind, const TerminalSize& size) {
  PictureLayout layout;
  const int columns = std::max(1, size.columns);
  const int rows = std::max(1, size.rows);
  if (size.pixel_width >= columns && size.pixel_height >= rows) {
    layout.cell_width = size.pixel_width / columns;
    layout.cell_height = size.pixel_height / rows;
  } else {
    layout.cell_width = USUAL_CELL_WIDTH;
    layout.cell_height = USUAL_CELL_HEIGHT;
  }
  if (kind == PictureKind::symbols && columns >= TEXT_COLUMNS && rows >= TEXT_ROWS_MAX) {
    const int times = std::min(columns / TEXT_COLUMNS, rows / TEXT_ROWS_MAX);
    layout.columns = TEXT_COLUMNS * times;
    layout.rows = TEXT_ROWS_MAX * times;
    layout.column = 1 + (columns - layout.columns) / 2;
    layout.row = 1 + (rows - layout.rows) / 2;
    return layout;
  }
  const double cell_w = layout.cell_width;
  const double cell_h = layout.cell_height;
  const int usable_rows = kind == PictureKind::symbols ? rows : std::max(1, rows - 1);

  // The scale from frame pixels to terminal pixels that fits both ways.
  double scale = std::min(columns * cell_w / FRAME_WIDTH, usable_rows * cell_h / FRAME_HEIGHT);
  if (kind != PictureKind::symbols && scale >= 1) scale = std::floor(scale);
  layout.columns = std::min(columns, rounded(FRAME_WIDTH * scale / cell_w));
  layout.rows = std::min(usable_rows, rounded(FRAME_HEIGHT * scale / cell_h));
  layout.column = 1 + (columns - layout.columns) / 2;
  layout.row = 1 + (usable_rows - layout.rows) / 2;
  return layout;
}

}  // namespace velumo
