// The image a picture in pixels shows: the frame at a whole scale (or reduced) on black, on the
// cells of a PictureLayout. Kitty images and sixels are both made from it, a row or a rectangle at
// a time.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/terminal/picture_layout.hpp"

namespace velumo {

class PictureImage {
 public:
  explicit PictureImage(const PictureLayout& layout);

  int width() const { return width_; }
  int height() const { return height_; }
  // The frame's row that image row `y` shows, or -1 where it is black (above, below, padding).
  int frame_row(int y) const {
    return y >= 0 && y < height_ ? source_rows_[static_cast<std::size_t>(y)] : -1;
  }
  // The frame's column that image column `x` shows, or -1 where it is black.
  int frame_column(int x) const { return source_columns_[static_cast<std::size_t>(x)]; }

  // Writes image pixels [x0, x1) of row `y` (0x00RRGGBB) to `out`.
  void row(const Frame& frame, int y, int x0, int x1, std::uint32_t* out) const;

  // The image rows [top, bottom) in which frame rows [frame_top, frame_bottom) show; empty
  // (top == bottom) where none of them does.
  void rows_showing(int frame_top, int frame_bottom, int& top, int& bottom) const;
  void columns_showing(int frame_left, int frame_right, int& left, int& right) const;

 private:
  int width_;
  int height_;
  int shown_width_;
  int shown_height_;
  int frame_x_;
  int frame_y_;
  std::vector<int> source_rows_;
  std::vector<int> source_columns_;
};

}  // namespace velumo
