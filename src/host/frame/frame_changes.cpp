#include "host/frame/frame_changes.hpp"

#include <array>
#include <bitset>
#include <cstdint>
#include <cstring>

namespace velumo {

namespace {

constexpr int BLOCKS_ACROSS = FRAME_WIDTH / CHANGE_BLOCK_WIDTH;
constexpr int BANDS = FRAME_HEIGHT / CHANGE_BLOCK_HEIGHT;
static_assert(BLOCKS_ACROSS * CHANGE_BLOCK_WIDTH == FRAME_WIDTH);
static_assert(BANDS * CHANGE_BLOCK_HEIGHT == FRAME_HEIGHT);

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

}  // namespace

void find_changes(const Frame& before, const Frame& after, std::vector<PixelRect>& changes) {
  changes.clear();
  constexpr std::size_t ROW_BYTES = sizeof(std::uint32_t) * FRAME_WIDTH;
  for (int band = 0; band < BANDS; ++band) {
    std::bitset<BLOCKS_ACROSS> changed;
    for (int line = 0; line < CHANGE_BLOCK_HEIGHT; ++line) {
      const std::size_t row = static_cast<std::size_t>(band * CHANGE_BLOCK_HEIGHT + line);
      const std::uint32_t* a = &before.pixels[row * FRAME_WIDTH];
      const std::uint32_t* b = &after.pixels[row * FRAME_WIDTH];
      if (std::memcmp(a, b, ROW_BYTES) == 0) continue;
      for (int block = 0; block < BLOCKS_ACROSS; ++block) {
        if (!changed[block] &&
            block_differs(a + block * CHANGE_BLOCK_WIDTH, b + block * CHANGE_BLOCK_WIDTH)) {
          changed[block] = true;
        }
      }
    }
    if (changed.none()) continue;

    // Runs of changed blocks, with short gaps bridged.
    std::array<std::pair<int, int>, BLOCKS_ACROSS> pieces;  // first and last block
    int count = 0;
    for (int block = 0; block < BLOCKS_ACROSS; ++block) {
      if (!changed[block]) continue;
      if (count > 0 && block - pieces[count - 1].second <= BRIDGED_BLOCKS + 1) {
        pieces[count - 1].second = block;
      } else {
        pieces[count++] = {block, block};
      }
    }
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
      for (PixelRect& above : changes) {
        if (above.x == piece.x && above.width == piece.width && above.y + above.height == top) {
          above.height += CHANGE_BLOCK_HEIGHT;
          joined = true;
          break;
        }
      }
      if (!joined) changes.push_back(piece);
    }
  }
}

}  // namespace velumo
