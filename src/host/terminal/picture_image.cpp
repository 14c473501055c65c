/*
 * Maps image pixels to frame pixels through two tables the constructor fills once, so writing a
 * row takes a lookup per pixel, not a division. Positions the frame does not reach hold -1 and
 * come out black. The way back, from frame spans to image spans, uses the same offset and scale,
 * so the two directions agree.
 */
#include "host/terminal/picture_image.hpp"

#include <algorithm>

namespace velumo {

namespace {

// Image position `at` of a frame placed at `offset` with `scale` shows frame position
// floor((at - offset) / scale), when that is inside [0, size).
std::vector<int> sources(int count, int offset, int scale, int size) {
  std::vector<int> map(static_cast<std::size_t>(count), -1);
  // Starting at `offset` or later keeps the dividend from being negative, so the division rounds
  // down: offset -40 at scale 1 begins with frame position 40.
  for (int at = std::max(0, offset); at < count; ++at) {
    const int source = (at - offset) / scale;
    if (source >= size) break;
    map[static_cast<std::size_t>(at)] = source;
  }
  return map;
}

// Offset 10 and scale 2 turn [3, 5) into [16, 20); a span wholly out of view clamps to one edge,
// hence empty.
void showing(int from, int to, int offset, int scale, int limit, int& top, int& bottom) {
  top = std::clamp(offset + from * scale, 0, limit);
  bottom = std::clamp(offset + to * scale, 0, limit);
}

}  // namespace

// The tables are built from the members declared before them, so that order must stay.
PictureImage::PictureImage(const PictureLayout& layout)
    : width_(layout.image_width()),
      height_(layout.image_height()),
      scale_(std::max(1, layout.scale)),
      frame_x_(layout.frame_x),
      frame_y_(layout.frame_y),
      source_rows_(sources(height_, frame_y_, scale_, FRAME_HEIGHT)),
      source_columns_(sources(width_, frame_x_, scale_, FRAME_WIDTH)) {}

void PictureImage::row(const Frame& frame, int y, int x0, int x1, std::uint32_t* out) const {
  const int source_row = frame_row(y);
  if (source_row < 0) {
    std::fill(out, out + (x1 - x0), 0u);
    return;
  }
  const std::uint32_t* line =
      frame.pixels.data() + static_cast<std::size_t>(source_row) * FRAME_WIDTH;
  for (int x = x0; x < x1; ++x) {
    const int column = source_columns_[static_cast<std::size_t>(x)];
    *out++ = column < 0 ? 0u : line[column];
  }
}

void PictureImage::rows_showing(int frame_top, int frame_bottom, int& top, int& bottom) const {
  showing(frame_top, frame_bottom, frame_y_, scale_, height_, top, bottom);
}

void PictureImage::columns_showing(int frame_left, int frame_right, int& left, int& right) const {
  showing(frame_left, frame_right, frame_x_, scale_, width_, left, right);
}

}  // namespace velumo
