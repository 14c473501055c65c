// The record of which parts of a frame changed since a reader last looked: one bit for each block
// of 8 x 16 pixels (a text cell on a 25-row screen), 80 across and 25 down. Every reader of frames
// (window, terminal, recording) takes its changes from here.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/frame/geometry.hpp"

namespace velumo {

inline constexpr int CHANGE_BLOCK_WIDTH = 8;
inline constexpr int CHANGE_BLOCK_HEIGHT = 16;
inline constexpr int CHANGE_BLOCKS_ACROSS = FRAME_WIDTH / CHANGE_BLOCK_WIDTH;
inline constexpr int CHANGE_BLOCKS_DOWN = FRAME_HEIGHT / CHANGE_BLOCK_HEIGHT;
static_assert(CHANGE_BLOCKS_ACROSS * CHANGE_BLOCK_WIDTH == FRAME_WIDTH);
static_assert(CHANGE_BLOCKS_DOWN * CHANGE_BLOCK_HEIGHT == FRAME_HEIGHT);

class ChangedBlocks {
 public:
  static constexpr int COUNT = CHANGE_BLOCKS_ACROSS * CHANGE_BLOCKS_DOWN;

  bool any() const;
  bool all() const;
  std::size_t count() const;
  bool test(int across, int down) const { return word(across, down) >> (across % 64) & 1; }
  void mark(int across, int down) { word(across, down) |= std::uint64_t{1} << (across % 64); }
  void mark_all();
  void clear() { words_.fill(0); }
  ChangedBlocks& operator|=(const ChangedBlocks& other) {
    for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
    return *this;
  }
  friend bool operator==(const ChangedBlocks&, const ChangedBlocks&) = default;

  // Calls `visit(across, down)` for each marked block, band by band from the top, left to right.
  // Costs a few steps for each band and each marked block, not one for every block.
  template <typename Visit>
  void for_each(Visit visit) const {
    for (int down = 0; down < CHANGE_BLOCKS_DOWN; ++down) {
      for (int half = 0; half < WORDS_PER_BAND; ++half) {
        for (std::uint64_t bits = words_[down * WORDS_PER_BAND + half]; bits != 0;
             bits &= bits - 1) {
          visit(half * 64 + std::countr_zero(bits), down);
        }
      }
    }
  }

  // Whether a block that overlaps `area` (frame pixels) changed.
  bool touches(const PixelRect& area) const;
  // Marks every block that overlaps `area`.
  void mark_area(const PixelRect& area);

  // Replaces `rects` with a few rectangles (frame pixels, on the grid of blocks) that together hold
  // every changed block: runs along a band, short gaps bridged, equal runs of adjacent bands
  // joined. Empty when nothing changed.
  void rectangles(std::vector<PixelRect>& rects) const;

 private:
  // A band of blocks is two words, so that a band with nothing marked is skipped at once.
  static constexpr int WORDS_PER_BAND = (CHANGE_BLOCKS_ACROSS + 63) / 64;
  static constexpr std::uint64_t LAST_WORD_BITS =
      CHANGE_BLOCKS_ACROSS % 64 == 0 ? ~std::uint64_t{0}
                                     : (std::uint64_t{1} << (CHANGE_BLOCKS_ACROSS % 64)) - 1;
  std::uint64_t& word(int across, int down) { return words_[down * WORDS_PER_BAND + across / 64]; }
  std::uint64_t word(int across, int down) const {
    return words_[down * WORDS_PER_BAND + across / 64];
  }
  bool band_any(int down) const;

  std::array<std::uint64_t, CHANGE_BLOCKS_DOWN * WORDS_PER_BAND> words_{};
};

// Marks in `changed` every block in which `before` and `after` differ.
void compare_frames(const Frame& before, const Frame& after, ChangedBlocks& changed);
// The rectangles of the blocks in which `before` and `after` differ.
void find_changes(const Frame& before, const Frame& after, std::vector<PixelRect>& changes);

}  // namespace velumo
