// How big the picture is shown and where: whole-number scales of the plane, the 4:3 look of the
// original monitors, which drew the 400 lines of the plane over a 480-line-high picture, and the
// fitted picture of a handed-over window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "host/frame/frame.hpp"
#include "host/frame/geometry.hpp"

namespace velumo {

// The picture at scale 1.
constexpr PixelSize picture_size(Aspect aspect) {
  return aspect == Aspect::four_to_three ? PixelSize{FRAME_WIDTH, FRAME_WIDTH * 3 / 4}
                                         : PixelSize{FRAME_WIDTH, FRAME_HEIGHT};
}

// Room left around a new window on the desktop, for its frame, title bar and a little air.
inline constexpr int DESKTOP_MARGIN_WIDTH = 32;
inline constexpr int DESKTOP_MARGIN_HEIGHT = 64;

// The largest whole scale at which the picture fits the output; 1 when even that does not fit.
constexpr int fitting_scale(PixelSize picture, PixelSize output) {
  return std::max(1, std::min(output.width / picture.width, output.height / picture.height));
}

// The window's scale when none is asked for: the largest that leaves the margin free on the
// desktop's usable area (without panels and docks).
constexpr int default_scale(PixelSize picture, PixelSize usable_desktop) {
  return fitting_scale(picture, {usable_desktop.width - DESKTOP_MARGIN_WIDTH,
                                 usable_desktop.height - DESKTOP_MARGIN_HEIGHT});
}

// The size of a new window for a desktop whose usable area (without panels and docks) is
// `usable`, or unknown when that is 0 x 0: the scale asked for, if it fits; filled, the largest
// picture that leaves the margin free. A scale that does not fit gives the largest that does,
// and `warning` says so.
struct NewWindowSize {
  PixelSize size;
  std::string warning;  // empty when the scale asked for is the one given
};
NewWindowSize new_window_size(PixelSize picture, std::optional<int> scale, bool fill,
                              PixelSize usable);

// For 4:3 the plane is first enlarged by whole pixels (crisp), to at least the height it is
// shown at, then smoothed down to it in one step. Only a step down keeps the pixels' edges sharp;
// a smooth step up would blur them. The columns stay crisp too: at a whole scale N the picture
// is 640 N wide, so each plane pixel spans N whole columns and no column mixes two of them.
constexpr int prescale_factor(int shown_height) {
  return std::max(1, (shown_height + FRAME_HEIGHT - 1) / FRAME_HEIGHT);
}

// The same for a picture shown at any size: enlarged by whole pixels to at least its size both
// ways, so that the one smooth step is down in both.
constexpr int prescale_factor(PixelSize shown) {
  return std::max({1, (shown.width + FRAME_WIDTH - 1) / FRAME_WIDTH,
                   (shown.height + FRAME_HEIGHT - 1) / FRAME_HEIGHT});
}

// How many pixels wide and high a plane pixel becomes by nearest sampling in an output of the
// given size: the whole scale itself for square pixels; for 4:3 the prescale, before the smooth
// step down.
constexpr int nearest_factor(Aspect aspect, PixelSize output) {
  const PixelSize picture = picture_size(aspect);
  const int scale = fitting_scale(picture, output);
  return aspect == Aspect::four_to_three ? prescale_factor(picture.height * scale) : scale;
}

// How the picture fills an output: at the whole scale that fits (the program's own window); as
// large as the aspect allows by nearest sampling of the whole-scale picture (a window handed
// over, as SDL's renderer stretched it); or as large as the aspect allows by the prescale and one
// smooth step down, both ways (--scale=fill).
enum class PictureFit : std::uint8_t { whole_scale, stretched, smooth };

// The program's own window: the picture at its fitting whole scale, centred, with black bars;
// an output smaller than the picture shows its middle.
PixelRect whole_scale_placement(PixelSize picture, PixelSize output);

// A window handed over, of any size: the picture as large as its aspect allows, centred, smaller
// than the plane if need be.
PixelRect fitted_placement(PixelSize picture, PixelSize output);

}  // namespace velumo
