// plot_point, set_palette_entry and reset_palette: the graphics plane's operations.
#include "services/screen/graphics_plane.hpp"

#include "services/numbers/single.hpp"
#include "services/runtime/platform.hpp"
#include "services/runtime/run_time_error.hpp"
#include "services/screen/screen.hpp"

namespace velumo {

// Charges no machine time, so the constructor and restore_console can use it too.
void set_default_palette(GraphicsPlane& plane) {
  for (int i = 0; i < 16; ++i) plane.palette[i] = static_cast<std::uint8_t>(i);
}

Screen::Screen(Platform& platform_, int text_rows, ColourModel model)
    : platform(&platform_), text(text_rows) {
  plane.model = model;
  set_default_palette(plane);
}

void plot_point(Screen& screen, Single x, Single y, std::int16_t colour) {
  screen.platform->charge(Cost::plot_point);
  // The eight-colour hardware keeps only the low three bits of a colour: 8..15 plot as 0..7.
  const int index_mask = screen.plane.model == ColourModel::sixteen_colour ? 15 : 7;
  const std::int32_t px = round_to_int32(x);
  const std::int32_t py = round_to_int32(y);
  if (px < 0 || px >= PLANE_WIDTH || py < 0 || py >= PLANE_HEIGHT) return;  // off the plane
  screen.plane.pixels[py * PLANE_WIDTH + px] = static_cast<std::uint8_t>(colour & index_mask);
}

void set_palette_entry(Screen& screen, std::int16_t index, std::int32_t colour) {
  screen.platform->charge(Cost::palette_entry);
  if (colour == -1) return;  // -1 leaves the entry as it is
  const int limit = palette_size(screen.plane.model);
  if (index < 0 || index >= limit || colour < 0 || colour >= limit) {
    raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::set_palette_entry);
  }
  screen.plane.palette[index] = static_cast<std::uint8_t>(colour);
}

void reset_palette(Screen& screen) {
  screen.platform->charge(Cost::palette_reset);
  set_default_palette(screen.plane);
}

}  // namespace velumo
