// Sizes and rectangles of pixels, of the frame or of an output, and the shape of its pixels.
#pragma once

#include <cstdint>

namespace velumo {

// Square pixels, or the 4:3 picture of the original monitors.
enum class Aspect : std::uint8_t { square, four_to_three };

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace velumo
