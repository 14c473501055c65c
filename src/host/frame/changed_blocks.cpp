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

bool ChangedBlocks::any() const {
  for (const std::uint64_t w : words_) {
    if (w != 0) return true;
  }
  return false;
}

bool ChangedBlocks::band_any(int down) const {
  for (int half = 0; half < WORDS_PER_BAND; ++half) {
    if (words_[down * WORDS_PER_BAND + half] != 0) return true;
  }
  return false;
}

bool ChangedBlocks::all() const {
  for (std::size_t i = 0; i < words_.size(); ++i) {
    const bool last = i % WORDS_PER_BAND == WORDS_PER_BAND - 1;
    if (words_[i] != (last ? LAST_WORD_BITS : ~std::uint64_t{0})) return false;
  }
  return true;
}

std::size_t ChangedBlocks::count() const {
  std::size_t total = 0;
  for (const std::uint64_t w : words_) total += static_cast<std::size_t>(std::popcount(w));
  return total;
}

void ChangedBlocks::mark_all() {
  for (std::size_t i = 0; i < words_.size(); ++i) {
    words_[i] = i % WORDS_PER_BAND == WORDS_PER_BAND - 1 ? LAST_WORD_BITS : ~std::uint64_t{0};
  }
}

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
  // The rectangles that end at the top of the band, the only ones a piece can join.
  std::array<std::size_t, PIECES_PER_BAND> open{}, next_open{};
  int open_count = 0;
  for (int band = 0; band < CHANGE_BLOCKS_DOWN; ++band) {
    if (!band_any(band)) {
      open_count = 0;
      continue;
    }
    // Runs of changed blocks, with short gaps bridged.
    std::array<std::pair<int, int>, CHANGE_BLOCKS_ACROSS> pieces;  // first and last block
    int count = 0;
    for (int half = 0; half < WORDS_PER_BAND; ++half) {
      for (std::uint64_t bits = words_[band * WORDS_PER_BAND + half]; bits != 0; bits &= bits - 1) {
        const int block = half * 64 + std::countr_zero(bits);
        if (count > 0 && block - pieces[count - 1].second <= BRIDGED_BLOCKS + 1) {
          pieces[count - 1].second = block;
        } else {
          pieces[count++] = {block, block};
        }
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
      std::size_t joined = rects.size();
      for (int j = 0; j < open_count; ++j) {
        const PixelRect& above = rects[open[j]];
        if (above.x == piece.x && above.width == piece.width) {
          joined = open[j];
          break;
        }
      }
      if (joined < rects.size()) {
        rects[joined].height += CHANGE_BLOCK_HEIGHT;
      } else {
        rects.push_back(piece);
      }
      next_open[i] = joined;
    }
    open = next_open;
    open_count = count;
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
