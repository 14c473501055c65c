// Frames: what the screen shows at one moment, composed from the text layer and the graphics plane.
//
// A pixel is 0x00RRGGBB, 8 bits a primary, rows from the top; the size is the plane's.
#pragma once

#include <cstdint>
#include <vector>

#include "host/glyphs/font.hpp"
#include "services/screen/graphics_plane.hpp"
#include "services/screen/screen.hpp"
#include "services/screen/text_layer.hpp"

namespace velumo {

inline constexpr int FRAME_WIDTH = PLANE_WIDTH;
inline constexpr int FRAME_HEIGHT = PLANE_HEIGHT;

struct Frame {
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(FRAME_WIDTH * FRAME_HEIGHT);

  std::uint32_t pixel(int x, int y) const { return pixels[y * FRAME_WIDTH + x]; }
};

// Plane levels 0..15 spread evenly over 0..255.
constexpr std::uint32_t plane_rgb(int colour_value) {
  const ColourLevels levels = colour_levels(colour_value & 15);
  return 17u * levels.red << 16 | 17u * levels.green << 8 | 17u * levels.blue;
}

// Text colours are the eight full-intensity mixes; reverse and blink live in the upper bits.
constexpr std::uint32_t text_rgb(std::uint8_t colour_number) {
  return (colour_number & 4 ? 0xFF0000u : 0) | (colour_number & 2 ? 0x00FF00u : 0) |
         (colour_number & 1 ? 0x0000FFu : 0);
}

// Blinking text is hidden in the last quarter of every cycle of the timeline's clock.
inline constexpr std::uint64_t BLINK_CYCLE_NS = 1'000'000'000;
constexpr bool blink_hidden(std::uint64_t timeline_ns) {
  return timeline_ns % BLINK_CYCLE_NS >= BLINK_CYCLE_NS / 4 * 3;
}

// Rewrites every pixel of `frame`.
void compose_frame(const TextLayer& text, const GraphicsPlane& plane, const Font& font,
                   std::uint64_t timeline_ns, Frame& frame);

inline void compose_frame(const Screen& screen, const Font& font, std::uint64_t timeline_ns,
                          Frame& frame) {
  compose_frame(screen.text, screen.plane, font, timeline_ns, frame);
}

}  // namespace velumo
