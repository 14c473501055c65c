#include "host/terminal/merged_rectangles.hpp"

#include <algorithm>
#include <cstddef>

namespace velumo {

namespace {

long area(const PixelRect& rect) {
  return static_cast<long>(rect.width) * rect.height;
}

PixelRect bounding_box(const PixelRect& a, const PixelRect& b) {
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

}  // namespace

void merge_rectangles(std::vector<PixelRect>& rects, long command_pixels) {
  // The pair whose box adds least is merged first, so that near neighbours go together before
  // distant ones; a frame has a few dozen rectangles at most.
  while (rects.size() > 1) {
    long best_extra = command_pixels + 1;
    std::size_t best_a = 0, best_b = 0;
    for (std::size_t a = 0; a < rects.size(); ++a) {
      for (std::size_t b = a + 1; b < rects.size(); ++b) {
        const long extra = area(bounding_box(rects[a], rects[b])) - area(rects[a]) - area(rects[b]);
        if (extra < best_extra) {
          best_extra = extra;
          best_a = a;
          best_b = b;
        }
      }
    }
    if (best_extra > command_pixels) return;
    rects[best_a] = bounding_box(rects[best_a], rects[best_b]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_b));
  }
}

long area_of(const std::vector<PixelRect>& rects) {
  long total = 0;
  for (const PixelRect& rect : rects) total += area(rect);
  return total;
}

}  // namespace velumo
