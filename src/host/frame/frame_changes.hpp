// What changed between two frames, as a few rectangles: the parts of the window to draw again.
#pragma once

#include <vector>

#include "host/frame/frame.hpp"
#include "host/frame/geometry.hpp"

namespace velumo {

// Changes are found in blocks of this many pixels, the size of a text cell on a 25-row screen.
inline constexpr int CHANGE_BLOCK_WIDTH = 8;
inline constexpr int CHANGE_BLOCK_HEIGHT = 16;

// Replaces `changes` with rectangles (frame coordinates, on the grid of blocks) that together hold
// every pixel in which `before` and `after` differ; empty when the frames are the same.
void find_changes(const Frame& before, const Frame& after, std::vector<PixelRect>& changes);

}  // namespace velumo
