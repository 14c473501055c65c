// The record of which parts of a frame changed since a reader last looked: one bit for each block
// of 8 x 16 pixels (a text cell on a 25-row screen), 80 across and 25 down. Every reader of frames
// (window, terminal, recording) takes its changes from here.
#pragma once

#include <bitset>
#include <cstddef>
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

  bool any() const { return bits_.any(); }
  bool all() const { return bits_.all(); }
  std::size_t count() const { return bits_.count(); }
  bool test(int across, int down) const { return bits_[index(across, down)]; }
  void mark(int across, int down) { bits_.set(index(across, down)); }
  void mark_all() { bits_.set(); }
  void clear() { bits_.reset(); }
  ChangedBlocks& operator|=(const ChangedBlocks& other) {
    bits_ |= other.bits_;
    return *this;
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
  static std::size_t index(int across, int down) {
    return static_cast<std::size_t>(down * CHANGE_BLOCKS_ACROSS + across);
  }
  std::bitset<COUNT> bits_;
};

// Marks in `changed` every block in which `before` and `after` differ.
void compare_frames(const Frame& before, const Frame& after, ChangedBlocks& changed);
// The rectangles of the blocks in which `before` and `after` differ.
void find_changes(const Frame& before, const Frame& after, std::vector<PixelRect>& changes);

}  // namespace velumo
