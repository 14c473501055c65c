// How big the picture is shown: whole-number scales of the plane, and the 4:3 look of the
// original monitors, which drew the 400 lines of the plane over a 480-line-high picture.
#pragma once

#include <algorithm>

#include "host/frame/frame.hpp"
#include "host/options.hpp"

namespace velumo {

struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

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

// For 4:3 the plane is first enlarged by whole pixels (crisp), to at least the height it is
// shown at, then smoothed down to it in one step. Only a step down keeps the pixels' edges sharp;
// a smooth step up would blur them. The columns stay crisp too: at a whole scale N the picture
// is 640 N wide, so each plane pixel spans N whole columns and no column mixes two of them.
constexpr int prescale_factor(int shown_height) {
  return std::max(1, (shown_height + FRAME_HEIGHT - 1) / FRAME_HEIGHT);
}

// How many pixels wide and high a plane pixel becomes by nearest sampling in an output of the
// given size: the whole scale itself for square pixels; for 4:3 the prescale, before the smooth
// step down.
constexpr int nearest_factor(Aspect aspect, PixelSize output) {
  const PixelSize picture = picture_size(aspect);
  const int scale = fitting_scale(picture, output);
  return aspect == Aspect::four_to_three ? prescale_factor(picture.height * scale) : scale;
}

// Writes the frame enlarged `factor` times by nearest sampling into 32-bit pixels of the same
// layout (0x00RRGGBB), rows `pitch` bytes apart.
void scale_frame(const Frame& frame, int factor, void* pixels, int pitch);

// Writes the 4:3 picture at a whole scale (640 x 480 times `scale`) as the prescale and the one
// smooth step down give it: each line a mix of at most two plane rows, by the same weights that
// sampling the prescaled plane between its line centres gives.
void scale_frame_four_to_three(const Frame& frame, int scale, void* pixels, int pitch);

}  // namespace velumo
