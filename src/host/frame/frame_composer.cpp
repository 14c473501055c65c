#include "host/frame/frame_composer.hpp"

#include <algorithm>
#include <cstring>

#include "host/frame/pixel_parts.hpp"

namespace velumo {

using namespace frame_parts;

namespace {

constexpr std::size_t ROW_CELLS = TEXT_COLUMNS;

// Beyond this many blocks the whole frame is composed instead: going through memory row after row,
// that costs about as much as composing this many blocks one by one.
constexpr std::size_t WHOLE_FRAME_BLOCKS = ChangedBlocks::COUNT * 2 / 5;

std::uint64_t eight_bytes(const std::uint8_t* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

const TextCell* row_cells(const TextLayer& text, int row) {
  return &text.cell(row, 1);
}

// A cell that puts nothing over the plane, whatever its neighbours: a blank, or hidden blinking.
bool shows_nothing(const TextCell& cell, bool blink_off) {
  if ((cell.colour & TEXT_BLINK) && blink_off) return true;
  return !(cell.colour & TEXT_REVERSE) && cell.code == BLANK_CODE &&
         cell.part == TextCell::Part::single;
}

}  // namespace

const ChangedBlocks& FrameComposer::compose(const Screen& screen, std::uint64_t timeline_ns) {
  changed_.clear();
  if (forgotten_ || screen.text.text_rows() != text_rows_) {
    compose_whole(screen, timeline_ns);
    changed_.mark_all();
    forgotten_ = false;
  } else {
    const bool blink_off = blink_hidden(timeline_ns);
    const PlaneShades shades = plane_shades(screen.plane);
    // The plane first, against the colours the frame shows: a block's record of indices must be
    // current when the colours that changed are looked up in it.
    find_plane_changes(screen.plane, shades, changed_);
    find_shade_changes(shades, changed_);
    find_text_changes(screen.text, blink_off, changed_);
    if (changed_.count() > WHOLE_FRAME_BLOCKS) {
      compose_frame(screen, font_, timeline_ns, frame_);
    } else if (changed_.any()) {
      compose_blocks(screen, blink_off);
    }
  }
  changed_.rectangles(rects_);
  return changed_;
}

void FrameComposer::compose_whole(const Screen& screen, std::uint64_t timeline_ns) {
  compose_frame(screen, font_, timeline_ns, frame_);
  std::copy(screen.plane.pixels.begin(), screen.plane.pixels.end(), plane_.begin());
  for (int y = 0; y < PLANE_HEIGHT; ++y) {
    for (int across = 0; across < CHANGE_BLOCKS_ACROSS; ++across) record_line_indices(y, across);
  }
  for (int down = 0; down < CHANGE_BLOCKS_DOWN; ++down) {
    for (int across = 0; across < CHANGE_BLOCKS_ACROSS; ++across) {
      record_block_indices(across, down);
    }
  }
  shades_ = plane_shades(screen.plane);
  text_rows_ = screen.text.text_rows();
  for (int row = 1; row <= text_rows_; ++row) {
    std::copy_n(row_cells(screen.text, row), ROW_CELLS, &cells_[(row - 1) * ROW_CELLS]);
  }
  blink_off_ = blink_hidden(timeline_ns);
}

void FrameComposer::record_line_indices(int y, int across) {
  const std::uint8_t* indices =
      plane_.data() + static_cast<std::size_t>(y) * PLANE_WIDTH + across * CHANGE_BLOCK_WIDTH;
  unsigned held = 0;
  for (int x = 0; x < CHANGE_BLOCK_WIDTH; ++x) held |= 1u << (indices[x] & 15);
  line_indices_[static_cast<std::size_t>(y) * CHANGE_BLOCKS_ACROSS + across] =
      static_cast<std::uint16_t>(held);
}

void FrameComposer::record_block_indices(int across, int down) {
  const std::uint16_t* lines =
      line_indices_.data() +
      static_cast<std::size_t>(down) * CHANGE_BLOCK_HEIGHT * CHANGE_BLOCKS_ACROSS + across;
  unsigned held = 0;
  for (int line = 0; line < CHANGE_BLOCK_HEIGHT; ++line) held |= lines[line * CHANGE_BLOCKS_ACROSS];
  block_indices_[static_cast<std::size_t>(down * CHANGE_BLOCKS_ACROSS + across)] =
      static_cast<std::uint16_t>(held);
}

void FrameComposer::find_plane_changes(const GraphicsPlane& plane, const PlaneShades& shades,
                                       ChangedBlocks& changed) {
  // Most frames draw on few rows: a row that compares equal costs a fraction of composing it.
  ChangedBlocks drawn;
  for (int y = 0; y < PLANE_HEIGHT; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * PLANE_WIDTH;
    const std::uint8_t* now = plane.pixels.data() + at;
    std::uint8_t* kept = plane_.data() + at;
    if (std::memcmp(now, kept, PLANE_WIDTH) == 0) continue;
    const int down = y / CHANGE_BLOCK_HEIGHT;
    for (int across = 0; across < CHANGE_BLOCKS_ACROSS; ++across) {
      const int x = across * CHANGE_BLOCK_WIDTH;
      if (eight_bytes(now + x) == eight_bytes(kept + x)) continue;
      // A point drawn in an index of the colour it covers shows no change.
      for (int i = x; i < x + CHANGE_BLOCK_WIDTH; ++i) {
        if (shades[now[i] & 15] != shades_[kept[i] & 15]) {
          changed.mark(across, down);
          break;
        }
      }
      std::memcpy(kept + x, now + x, CHANGE_BLOCK_WIDTH);
      record_line_indices(y, across);
      drawn.mark(across, down);
    }
  }
  drawn.for_each([&](int across, int down) { record_block_indices(across, down); });
}

void FrameComposer::find_shade_changes(const PlaneShades& shades, ChangedBlocks& changed) {
  unsigned recoloured = 0;
  for (int index = 0; index < 16; ++index) {
    if (shades[index] != shades_[index]) recoloured |= 1u << index;
  }
  if (recoloured == 0) return;
  shades_ = shades;
  for (int down = 0; down < CHANGE_BLOCKS_DOWN; ++down) {
    const std::uint16_t* band =
        &block_indices_[static_cast<std::size_t>(down) * CHANGE_BLOCKS_ACROSS];
    for (int across = 0; across < CHANGE_BLOCKS_ACROSS; ++across) {
      if (band[across] & recoloured) changed.mark(across, down);
    }
  }
}

void FrameComposer::mark_cell(int row, int column, ChangedBlocks& candidates) const {
  const int height = text_cell_height(text_rows_);
  candidates.mark_area(
      {(column - 1) * TEXT_CELL_WIDTH, (row - 1) * height, TEXT_CELL_WIDTH, height});
}

void FrameComposer::find_text_changes(const TextLayer& text, bool blink_off,
                                      ChangedBlocks& changed) {
  for (int row = 1; row <= text_rows_; ++row) {
    const TextCell* now = row_cells(text, row);
    TextCell* kept = &cells_[(row - 1) * ROW_CELLS];
    if (std::memcmp(now, kept, ROW_CELLS * sizeof(TextCell)) == 0) continue;
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
      const TextCell& was = kept[column - 1];
      const TextCell& is = now[column - 1];
      if (is == was) continue;
      if (!shows_nothing(was, blink_off_) || !shows_nothing(is, blink_off)) {
        mark_cell(row, column, changed);
      }
      // A double-byte half draws with its partner's code: a half that came or went changes the
      // glyph of the cells beside it.
      if (was.part != TextCell::Part::single || is.part != TextCell::Part::single) {
        if (column > 1) mark_cell(row, column - 1, changed);
        if (column < TEXT_COLUMNS) mark_cell(row, column + 1, changed);
      }
    }
    std::copy_n(now, ROW_CELLS, kept);
  }
  if (blink_off != blink_off_) {
    blink_off_ = blink_off;
    for (int row = 1; row <= text_rows_; ++row) {
      for (int column = 1; column <= TEXT_COLUMNS; ++column) {
        const TextCell& cell = cells_[(row - 1) * ROW_CELLS + column - 1];
        if ((cell.colour & TEXT_BLINK) && !shows_nothing(cell, false))
          mark_cell(row, column, changed);
      }
    }
  }
}

void FrameComposer::compose_blocks(const Screen& screen, bool blink_off) {
  const TextLayer& text = screen.text;
  ShadePairs shade_pairs;
  make_shade_pairs(shades_, shade_pairs);
  const int height = cell_height(text);
  const int glyph_top = (height - GLYPH_HEIGHT) / 2;

  // The blocks band by band, so that each band is composed line by line from the top, as
  // compose_frame goes through memory, and not block by block down the frame's long rows.
  std::array<std::array<std::uint8_t, CHANGE_BLOCKS_ACROSS>, CHANGE_BLOCKS_DOWN> columns;
  std::array<int, CHANGE_BLOCKS_DOWN> counts{};
  changed_.for_each([&](int across, int down) {
    columns[down][counts[down]++] = static_cast<std::uint8_t>(across);
  });

  std::array<Ink, CHANGE_BLOCKS_ACROSS> inks;
  for (int down = 0; down < CHANGE_BLOCKS_DOWN; ++down) {
    const int count = counts[down];
    if (count == 0) continue;
    const std::uint8_t* across = columns[down].data();
    const int top = down * CHANGE_BLOCK_HEIGHT;
    // The text row and the line within its cell of the band's top line, then stepped along: a
    // band of a 20-row screen meets two text rows.
    int row = top / height + 1;
    int line = top % height;
    for (int i = 0; i < count; ++i) inks[i] = ink_of(text, font_, row, across[i] + 1, blink_off);
    const std::uint8_t* indices_row = screen.plane.pixels.data() + top * PLANE_WIDTH;
    std::uint32_t* out_row = frame_.pixels.data() + top * FRAME_WIDTH;
    for (int y = 0; y < CHANGE_BLOCK_HEIGHT;
         ++y, ++line, indices_row += PLANE_WIDTH, out_row += FRAME_WIDTH) {
      if (line == height) {
        line = 0;
        ++row;
        for (int i = 0; i < count; ++i) {
          inks[i] = ink_of(text, font_, row, across[i] + 1, blink_off);
        }
      }
      for (int i = 0; i < count; ++i) {
        const int x = across[i] * CHANGE_BLOCK_WIDTH;
        const std::uint8_t* indices = indices_row + x;
        std::uint32_t* out = out_row + x;
        // Built before the first store, which the compiler must assume could change anything.
        std::uint64_t pixels[GLYPH_WIDTH / 2];
        for (int pair = 0; pair < GLYPH_WIDTH / 2; ++pair) {
          pixels[pair] = shaded(shade_pairs, indices + 2 * pair);
        }
        if (has_ink(inks[i])) {  // most blocks hold no text
          const DotMasks& masks = masks_of(inks[i], line, glyph_top);
          const std::uint64_t colour = inks[i].colour;
          for (int pair = 0; pair < GLYPH_WIDTH / 2; ++pair) {
            pixels[pair] = (pixels[pair] & ~masks[pair]) | (colour & masks[pair]);
          }
        }
        for (int pair = 0; pair < GLYPH_WIDTH / 2; ++pair) {
          std::memcpy(out + 2 * pair, &pixels[pair], sizeof pixels[pair]);
        }
      }
    }
  }
}

}  // namespace velumo
