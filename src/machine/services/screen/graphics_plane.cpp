// plot_point's general path and reset_palette: the graphics plane's operations (the others are
// inline in screen.hpp).
#include "services/screen/graphics_plane.hpp"

#include "platform/platform.hpp"
#include "platform/run_time_error.hpp"
#include "services/numbers/single.hpp"
#include "services/screen/screen.hpp"

namespace velumo {

// Fills all 16 entries under either model, though an eight-colour plot only reaches the first
// eight.
void set_default_palette(GraphicsPlane& plane) {
  for (int i = 0; i < 16; ++i) plane.palette[i] = static_cast<std::uint8_t>(i);
}

// Both palette sizes are powers of two, so one less is a bit mask: 15 or 7.
GraphicsPlane::GraphicsPlane(ColourModel model_)
    : model(model_), index_mask(static_cast<std::uint8_t>(palette_size(model_) - 1)) {
  set_default_palette(*this);
}

void plot_point_anywhere(Screen& screen, Single x, Single y, std::int16_t colour) {
  screen.platform->charge(Cost::plot_point);
  // Both coordinates are rounded before the edge test, so an overflow in y raises the error even
  // when x is off the plane.
  const std::int32_t px = round_to_int32(x);
  const std::int32_t py = round_to_int32(y);
  // The test sees rounded values: -0.5 becomes 0 and plots, while 639.5 becomes 640 and is
  // dropped.
  if (px < 0 || px >= PLANE_WIDTH || py < 0 || py >= PLANE_HEIGHT) return;  // off the plane
  screen.plane.pixels[py * PLANE_WIDTH + px] =
      static_cast<std::uint8_t>(colour & screen.plane.index_mask);
}

void reset_palette(Screen& screen) {
  screen.platform->charge(Cost::palette_reset);
  set_default_palette(screen.plane);
}

}  // namespace velumo
