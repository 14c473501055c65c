#include "host/frame/frame_composer.hpp"

#include <algorithm>
#include <cstring>

#include "host/frame/pixel_parts.hpp"

namespace velumo {

using namespace frame_parts;

namespace {

constexpr std::size_t ROW_CELLS = TEXT_COLUMNS;

std::uint64_t eight_bytes(const std::uint8_t* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

const TextCell* row_cells(const TextLayer& text, int row) {
  return &text.cell(row, 1);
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
    ChangedBlocks candidates;
    // The plane first: a block's record of indices must be current when the colours are looked
    // up in it.
    find_plane_changes(screen.plane, candidates);
    find_shade_changes(screen.plane, candidates);
    find_text_changes(screen.text, blink_off, candidates);
    if (candidates.any()) compose_blocks(screen, blink_off, candidates);
  }
  changed_.rectangles(rects_);
  return changed_;
}

void FrameComposer::compose_whole(const Screen& screen, std::uint64_t timeline_ns) {
  compose_frame(screen, font_, timeline_ns, frame_);
  std::copy(screen.plane.pixels.begin(), screen.plane.pixels.end(), plane_.begin());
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

void FrameComposer::record_block_indices(int across, int down) {
  std::uint16_t held = 0;
  const std::uint8_t* indices = plane_.data() +
                                static_cast<std::size_t>(down) * CHANGE_BLOCK_HEIGHT * PLANE_WIDTH +
                                across * CHANGE_BLOCK_WIDTH;
  for (int line = 0; line < CHANGE_BLOCK_HEIGHT; ++line, indices += PLANE_WIDTH) {
    for (int x = 0; x < CHANGE_BLOCK_WIDTH; ++x) held |= std::uint16_t(1u << (indices[x] & 15));
  }
  block_indices_[static_cast<std::size_t>(down * CHANGE_BLOCKS_ACROSS + across)] = held;
}

void FrameComposer::find_plane_changes(const GraphicsPlane& plane, ChangedBlocks& candidates) {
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
      if (eight_bytes(now + x) != eight_bytes(kept + x)) drawn.mark(across, down);
    }
    std::memcpy(kept, now, PLANE_WIDTH);
  }
  if (!drawn.any()) return;
  for (int down = 0; down < CHANGE_BLOCKS_DOWN; ++down) {
    for (int across = 0; across < CHANGE_BLOCKS_ACROSS; ++across) {
      if (drawn.test(across, down)) record_block_indices(across, down);
    }
  }
  candidates |= drawn;
}

void FrameComposer::find_shade_changes(const GraphicsPlane& plane, ChangedBlocks& candidates) {
  const PlaneShades shades = plane_shades(plane);
  std::uint16_t recoloured = 0;
  for (int index = 0; index < 16; ++index) {
    if (shades[index] != shades_[index]) recoloured |= std::uint16_t(1u << index);
  }
  if (recoloured == 0) return;
  shades_ = shades;
  for (int down = 0; down < CHANGE_BLOCKS_DOWN; ++down) {
    for (int across = 0; across < CHANGE_BLOCKS_ACROSS; ++across) {
      if (block_indices_[static_cast<std::size_t>(down * CHANGE_BLOCKS_ACROSS + across)] &
          recoloured) {
        candidates.mark(across, down);
      }
    }
  }
}

void FrameComposer::mark_cell(int row, int column, ChangedBlocks& candidates) const {
  const int height = cell_height(text_rows_);
  candidates.mark_area({(column - 1) * GLYPH_WIDTH, (row - 1) * height, GLYPH_WIDTH, height});
}

void FrameComposer::find_text_changes(const TextLayer& text, bool blink_off,
                                      ChangedBlocks& candidates) {
  for (int row = 1; row <= text_rows_; ++row) {
    const TextCell* now = row_cells(text, row);
    TextCell* kept = &cells_[(row - 1) * ROW_CELLS];
    if (std::memcmp(now, kept, ROW_CELLS * sizeof(TextCell)) == 0) continue;
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
      if (now[column - 1] == kept[column - 1]) continue;
      // A double-byte half draws with its partner's code: the neighbours may change with it.
      for (int near = std::max(column - 1, 1); near <= std::min(column + 1, TEXT_COLUMNS); ++near) {
        mark_cell(row, near, candidates);
      }
    }
    std::copy_n(now, ROW_CELLS, kept);
  }
  if (blink_off != blink_off_) {
    blink_off_ = blink_off;
    for (int row = 1; row <= text_rows_; ++row) {
      for (int column = 1; column <= TEXT_COLUMNS; ++column) {
        if (cells_[(row - 1) * ROW_CELLS + column - 1].colour & BLINK) {
          mark_cell(row, column, candidates);
        }
      }
    }
  }
}

void FrameComposer::compose_blocks(const Screen& screen, bool blink_off,
                                   const ChangedBlocks& candidates) {
  const TextLayer& text = screen.text;
  ShadePairs shade_pairs;
  make_shade_pairs(shades_, shade_pairs);
  const int height = cell_height(text);
  const int glyph_top = (height - GLYPH_HEIGHT) / 2;

  for (int down = 0; down < CHANGE_BLOCKS_DOWN; ++down) {
    for (int across = 0; across < CHANGE_BLOCKS_ACROSS; ++across) {
      if (!candidates.test(across, down)) continue;
      const int column = across + 1;
      const int x = across * CHANGE_BLOCK_WIDTH;
      std::uint64_t difference = 0;
      int inked_row = 0;
      Ink ink;
      for (int y = down * CHANGE_BLOCK_HEIGHT; y < (down + 1) * CHANGE_BLOCK_HEIGHT; ++y) {
        const int row = y / height + 1;
        if (row != inked_row) {
          ink = ink_of(text, font_, row, column, blink_off);
          inked_row = row;
        }
        const DotMasks& masks = masks_of(ink, y % height, glyph_top);
        const std::uint8_t* indices = screen.plane.pixels.data() + y * PLANE_WIDTH + x;
        std::uint32_t* out = frame_.pixels.data() + y * FRAME_WIDTH + x;
        for (int pair = 0; pair < GLYPH_WIDTH / 2; ++pair) {
          std::uint64_t pixels = shaded(shade_pairs, indices + 2 * pair);
          pixels = (pixels & ~masks[pair]) | (ink.colour & masks[pair]);
          std::uint64_t was;
          std::memcpy(&was, out + 2 * pair, sizeof was);
          difference |= pixels ^ was;
          std::memcpy(out + 2 * pair, &pixels, sizeof pixels);
        }
      }
      if (difference != 0) changed_.mark(across, down);
    }
  }
}

}  // namespace velumo
