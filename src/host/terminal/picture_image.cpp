#include "host/terminal/picture_image.hpp"

#include <algorithm>

namespace velumo {

namespace {

// Image position `at` of a frame of `size` pixels shown `shown` pixels large at `offset` shows
// frame position floor((at - offset) * size / shown), when that is inside [0, size): at a whole
// scale each frame pixel `scale` times, reduced the nearest pixel, so that the picture keeps the
// frame's own colours.
std::vector<int> sources(int count, int offset, int shown, int size) {
  std::vector<int> map(static_cast<std::size_t>(count), -1);
  for (int at = std::max(0, offset); at < count && at - offset < shown; ++at) {
    map[static_cast<std::size_t>(at)] =
        static_cast<int>(static_cast<long long>(at - offset) * size / shown);
  }
  return map;
}

// The image positions whose frame position lies in [from, to): from the first position whose
// source reaches `from`, ceil(from * shown / size).
int first_showing(int from, int offset, int shown, int size) {
  return offset + static_cast<int>((static_cast<long long>(from) * shown + size - 1) / size);
}

void showing(int from, int to, int offset, int shown, int size, int limit, int& top, int& bottom) {
  top = std::clamp(first_showing(from, offset, shown, size), 0, limit);
  bottom = std::clamp(first_showing(to, offset, shown, size), 0, limit);
}

}  // namespace

PictureImage::PictureImage(const PictureLayout& layout)
    : width_(layout.image_width()),
      height_(layout.image_height()),
      shown_width_(std::max(1, layout.shown_width)),
      shown_height_(std::max(1, layout.shown_height)),
      frame_x_(layout.frame_x),
      frame_y_(layout.frame_y),
      source_rows_(sources(height_, frame_y_, shown_height_, FRAME_HEIGHT)),
      source_columns_(sources(width_, frame_x_, shown_width_, FRAME_WIDTH)) {}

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
  showing(frame_top, frame_bottom, frame_y_, shown_height_, FRAME_HEIGHT, height_, top, bottom);
}

void PictureImage::columns_showing(int frame_left, int frame_right, int& left, int& right) const {
  showing(frame_left, frame_right, frame_x_, shown_width_, FRAME_WIDTH, width_, left, right);
}

}  // namespace velumo
