// Fewer, larger rectangles for a terminal that pays for each command it is sent more than for
// each pixel in it.
#pragma once

#include <vector>

#include "host/frame/geometry.hpp"

namespace velumo {

// Merges the rectangles of `rects` in place: two become their bounding box wherever that box
// holds no more than `command_pixels` pixels beyond the two (one command saved is worth that
// many pixels sent again), until no two can be merged so. The rectangles may overlap afterwards;
// together they still hold every pixel they held.
void merge_rectangles(std::vector<PixelRect>& rects, long command_pixels);

// The number of pixels of `rects` together, counting overlaps as often as they are covered.
long area_of(const std::vector<PixelRect>& rects);

}  // namespace velumo
