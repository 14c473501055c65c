// The graphics plane: 640 x 400 colour indices, shown through a 16- or 8-entry palette.
#pragma once

#include <array>
#include <cstdint>

namespace velumo {

inline constexpr int PLANE_WIDTH = 640;
inline constexpr int PLANE_HEIGHT = 400;

enum class ColourModel : std::uint8_t { sixteen_colour, eight_colour };

constexpr int palette_size(ColourModel model) {
  return model == ColourModel::sixteen_colour ? 16 : 8;
}

// Levels 0..15 of red, green and blue for a colour value 0..15.
struct ColourLevels {
  std::uint8_t red, green, blue;
};
constexpr ColourLevels colour_levels(int value) {
  if (value == 8) return {7, 7, 7};
  const std::uint8_t on = value > 8 ? 10 : 15;
  const int hue = value & 7;
  return {static_cast<std::uint8_t>(hue & 4 ? on : 0), static_cast<std::uint8_t>(hue & 2 ? on : 0),
          static_cast<std::uint8_t>(hue & 1 ? on : 0)};
}

struct GraphicsPlane {
  // Empty, with the default palette.
  explicit GraphicsPlane(ColourModel model = ColourModel::sixteen_colour);

  const ColourModel model;
  // The bits of a colour index the plane keeps: the eight-colour hardware keeps only the low
  // three, so that 8..15 plot as 0..7. Fixed with the model, so that a plot tests neither.
  const std::uint8_t index_mask;
  std::array<std::uint8_t, PLANE_WIDTH * PLANE_HEIGHT> pixels{};  // row by row, y = 0 first
  std::array<std::uint8_t, 16> palette{};  // colour value per index; the first palette_size used
  bool shown = true;                       // off once the program has ended

  std::uint8_t pixel(int x, int y) const { return pixels[y * PLANE_WIDTH + x]; }
};

// DEFAULT_PALETTE: entry i holds colour value i.
void set_default_palette(GraphicsPlane& plane);

}  // namespace velumo
