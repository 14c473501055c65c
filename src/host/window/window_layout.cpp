#include "host/window/window_layout.hpp"

#include <cmath>

namespace velumo {

NewWindowSize new_window_size(PixelSize picture, std::optional<int> asked, bool fill,
                              PixelSize usable) {
  const bool known = usable.width > 0 && usable.height > 0;
  if (fill && known) {
    const PixelRect fitted = fitted_placement(
        picture, {std::max(picture.width, usable.width - DESKTOP_MARGIN_WIDTH),
                  std::max(picture.height, usable.height - DESKTOP_MARGIN_HEIGHT)});
    return {{fitted.width, fitted.height}, ""};
  }
  int scale = known ? default_scale(picture, usable) : 1;
  std::string warning;
  if (asked && (!known || *asked <= scale)) {
    scale = *asked;
  } else if (asked) {
    // Rows off the screen help nobody; the largest scale that fits does what was meant.
    warning = "--scale=" + std::to_string(*asked) + " does not fit the screen (" +
              std::to_string(usable.width) + "x" + std::to_string(usable.height) +
              " free): scale " + std::to_string(scale);
  }
  return {{picture.width * scale, picture.height * scale}, warning};
}

PixelRect whole_scale_placement(PixelSize picture, PixelSize output) {
  const int scale = fitting_scale(picture, output);
  const PixelSize shown{picture.width * scale, picture.height * scale};
  return {(output.width - shown.width) / 2, (output.height - shown.height) / 2, shown.width,
          shown.height};
}

// Kept to the pixel where SDL's logical size has always put the picture: its sums, in its single
// precision. The scale is the limiting side's; the bars come from the picture's size rounded
// down, and the picture's size from the space between them measured in picture pixels and back,
// cut to whole pixels (so 400 lines at 493/400 cover 492).
PixelRect fitted_placement(PixelSize picture, PixelSize output) {
  const float wanted = static_cast<float>(picture.width) / static_cast<float>(picture.height);
  const float given = static_cast<float>(output.width) / static_cast<float>(output.height);
  const float by_width = static_cast<float>(output.width) / static_cast<float>(picture.width);
  const float by_height = static_cast<float>(output.height) / static_cast<float>(picture.height);
  float scale = by_width;
  PixelRect space{0, 0, output.width, output.height};
  if (std::fabs(wanted - given) < 0.0001f) {
    // the output's own shape
  } else if (wanted > given) {  // bars above and below
    space.height = static_cast<int>(std::floor(static_cast<float>(picture.height) * scale));
    space.y = (output.height - space.height) / 2;
  } else {  // bars at the sides
    scale = by_height;
    space.width = static_cast<int>(std::floor(static_cast<float>(picture.width) * scale));
    space.x = (output.width - space.width) / 2;
  }
  const float width = static_cast<float>(space.width) / scale;
  const float height = static_cast<float>(space.height) / scale;
  return {space.x, space.y, static_cast<int>(width * scale), static_cast<int>(height * scale)};
}

}  // namespace velumo
