#include "host/window/window_layout.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velumo {

namespace {

// One plane row widened `factor` times; a fixed factor lets the compiler unroll the copies.
template <int factor>
void widen_row(const std::uint32_t* source, std::uint32_t* out) {
  for (int x = 0; x < FRAME_WIDTH; ++x) {
    for (int i = 0; i < factor; ++i) out[i] = source[x];
    out += factor;
  }
}

void widen_row(const std::uint32_t* source, std::uint32_t* out, int factor) {
  switch (factor) {
    case 2:
      return widen_row<2>(source, out);
    case 3:
      return widen_row<3>(source, out);
    case 4:
      return widen_row<4>(source, out);
    default:
      for (int x = 0; x < FRAME_WIDTH; ++x) {
        for (int i = 0; i < factor; ++i) *out++ = source[x];
      }
  }
}

}  // namespace

void scale_frame(const Frame& frame, int factor, void* pixels, int pitch) {
  auto* const base = static_cast<unsigned char*>(pixels);
  const std::size_t row_bytes = sizeof(std::uint32_t) * FRAME_WIDTH * factor;
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    unsigned char* const first = base + static_cast<std::size_t>(y) * factor * pitch;
    const std::uint32_t* source = &frame.pixels[static_cast<std::size_t>(y) * FRAME_WIDTH];
    if (factor == 1) {
      std::memcpy(first, source, row_bytes);
      continue;
    }
    widen_row(source, reinterpret_cast<std::uint32_t*>(first), factor);
    // The other lines of a plane row are the same: copied whole, not sampled again.
    for (int line = 1; line < factor; ++line) {
      std::memcpy(first + static_cast<std::size_t>(line) * pitch, first, row_bytes);
    }
  }
}

void scale_frame_four_to_three(const Frame& frame, int scale, void* pixels, int pitch) {
  auto* const base = static_cast<unsigned char*>(pixels);
  const int height = picture_size(Aspect::four_to_three).height * scale;
  const int factor = prescale_factor(height);
  const int prescaled_lines = FRAME_HEIGHT * factor;
  const std::size_t row_bytes = sizeof(std::uint32_t) * FRAME_WIDTH * scale;
  std::vector<std::uint32_t> mixed(FRAME_WIDTH);
  for (int line = 0; line < height; ++line) {
    // Where the centre of this line falls among the prescaled lines, in 1/256 steps.
    const std::int64_t position =
        ((2 * line + 1) * std::int64_t{prescaled_lines} * 256) / (2 * height) - 128;
    const std::int64_t clamped = std::clamp<std::int64_t>(position, 0, (prescaled_lines - 1) * 256);
    const int upper = static_cast<int>(clamped / 256);
    const int lower = std::min(upper + 1, prescaled_lines - 1);
    const auto weight = static_cast<std::uint32_t>(clamped % 256);  // of the lower line
    const std::uint32_t* a = &frame.pixels[static_cast<std::size_t>(upper / factor) * FRAME_WIDTH];
    const std::uint32_t* b = &frame.pixels[static_cast<std::size_t>(lower / factor) * FRAME_WIDTH];
    const std::uint32_t* source = a;
    if (a != b && weight != 0) {
      // Red and blue, then green, each mixed in one step.
      for (int x = 0; x < FRAME_WIDTH; ++x) {
        const std::uint32_t rb =
            ((a[x] & 0xFF00FFu) * (256 - weight) + (b[x] & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
        const std::uint32_t g =
            ((a[x] & 0x00FF00u) * (256 - weight) + (b[x] & 0x00FF00u) * weight) >> 8 & 0x00FF00u;
        mixed[x] = rb | g;
      }
      source = mixed.data();
    }
    unsigned char* const out = base + static_cast<std::size_t>(line) * pitch;
    if (scale == 1) {
      std::memcpy(out, source, row_bytes);
    } else {
      widen_row(source, reinterpret_cast<std::uint32_t*>(out), scale);
    }
  }
}

}  // namespace velumo
