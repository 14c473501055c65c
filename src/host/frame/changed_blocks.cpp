#include "host/frame/changed_blocks.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace velumo {

namespace {

// Unchanged blocks between two changed ones that are drawn along with them: sending one piece of
// the picture to the display costs about as much as drawing and sending a few blocks more.
constexpr int BRIDGED_BLOCKS = 2;
// Beyond this many pieces in a band, the band is drawn from its first change to its last.
constexpr int PIECES_PER_BAND = 8;

bool block_differs(const std::uint32_t* a, const std::uint32_t* b) {
  std::uint64_t difference = 0;
  for (int i = 0; i < CHANGE_BLOCK_WIDTH; i += 2) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    difference |= x ^ y;
  }
  return difference != 0;
}

struct BlockSpan {
  int first_across, last_across, first_down, last_down;
};

// The blocks an area of frame pixels overlaps, cut to the frame; none when it lies outside.
bool blocks_of(const PixelRect& area, BlockSpan& span) {
  const int left = std::max(area.x, 0);
  const int top = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, FRAME_WIDTH);
  const int bottom = std::min(area.y + area.height, FRAME_HEIGHT);
  if (right <= left || bottom <= top) return false;
  span = {left / CHANGE_BLOCK_WIDTH, (right - 1) / CHANGE_BLOCK_WIDTH, top / CHANGE_BLOCK_HEIGHT,
          (bottom - 1) / CHANGE_BLOCK_HEIGHT};
  return true;
}

}  // namespace

bool ChangedBlocks::touches(const PixelRect& area) const {
  BlockSpan span;
  if (!blocks_of(area, span)) return false;
  for (int down = span.first_down; down <= span.last_down; ++down) {
    for (int across = span.first_across; across <= span.last_across; ++across) {
      if (test(across, down)) return true;
    }
  }
  return false;
}

void ChangedBlocks::mark_area(const PixelRect& area) {
  BlockSpan span;
  if (!blocks_of(area, span)) return;
  for (int down = span.first_down; down <= span.last_down; ++down) {
    for (int across = span.first_across; across <= span.last_across; ++across) mark(across, down);
  }
}

void ChangedBlocks::rectangles(std::vector<PixelRect>& rects) const {
  rects.clear();
  if (!any()) return;
  for (int band = 0; band < CHANGE_BLOCKS_DOWN; ++band) {
    // Runs of changed blocks, with short gaps bridged.
    std::array<std::pair<int, int>, CHANGE_BLOCKS_ACROSS> pieces;  // first and last block
    int count = 0;
    for (int block = 0; block < CHANGE_BLOCKS_ACROSS; ++block) {
      if (!test(block, band)) continue;
      if (count > 0 && block - pieces[count - 1].second <= BRIDGED_BLOCKS + 1) {
        pieces[count - 1].second = block;
      } else {
        pieces[count++] = {block, block};
      }
    }
    if (count == 0) continue;
    if (count > PIECES_PER_BAND) {
      pieces[0].second = pieces[count - 1].second;
      count = 1;
    }

    const int top = band * CHANGE_BLOCK_HEIGHT;
    for (int i = 0; i < count; ++i) {
      const PixelRect piece{pieces[i].first * CHANGE_BLOCK_WIDTH, top,
                            (pieces[i].second - pieces[i].first + 1) * CHANGE_BLOCK_WIDTH,
                            CHANGE_BLOCK_HEIGHT};
      // The same columns as a piece that ends just above: one taller piece.
      bool joined = false;
      for (PixelRect& above : rects) {
        if (above.x == piece.x && above.width == piece.width && above.y + above.height == top) {
          above.height += CHANGE_BLOCK_HEIGHT;
          joined = true;
          break;
        }
      }
      if (!joined) rects.push_back(piece);
    }
  }
}

void compare_frames(const Frame& before, const Frame& after, ChangedBlocks& changed) {
  constexpr std::size_t ROW_BYTES = sizeof(std::uint32_t) * FRAME_WIDTH;
  for (int band = 0; band < CHANGE_BLOCKS_DOWN; ++band) {
    for (int line = 0; line < CHANGE_BLOCK_HEIGHT; ++line) {
      const std::size_t row = static_cast<std::size_t>(band * CHANGE_BLOCK_HEIGHT + line);
      const std::uint32_t* a = &before.pixels[row * FRAME_WIDTH];
      const std::uint32_t* b = &after.pixels[row * FRAME_WIDTH];
      if (std::memcmp(a, b, ROW_BYTES) == 0) continue;
      for (int block = 0; block < CHANGE_BLOCKS_ACROSS; ++block) {
        if (!changed.test(block, band) &&
            block_differs(a + block * CHANGE_BLOCK_WIDTH, b + block * CHANGE_BLOCK_WIDTH)) {
          changed.mark(block, band);
        }
      }
    }
  }
}

void find_changes(const Frame& before, const Frame& after, std::vector<PixelRect>& changes) {
  ChangedBlocks changed;
  compare_frames(before, after, changed);
  changed.rectangles(changes);
}

}  // namespace velumo
