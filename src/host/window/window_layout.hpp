// How big the picture is shown and where: whole-number scales of the plane, the 4:3 look of the
// original monitors, which drew the 400 lines of the plane over a 480-line-high picture, and the
// fitted picture of a window handed over; and the picture drawn by the processor into an output's
// pixels, a changed part at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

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

// One line of the picture: a plane row, or for 4:3 a mix of two neighbouring rows, `weight`
// 256ths of the lower one. A line of one row has upper == lower and weight 0.
struct LineSource {
  int upper = 0;
  int lower = 0;
  std::uint32_t weight = 0;
  friend bool operator==(const LineSource&, const LineSource&) = default;
};

// Pixel `at` of `shown` pixels along one side of a picture whose `plane` plane pixels were first
// enlarged `factor` times by whole pixels, as one smooth step down gives it: the weights that
// sampling the prescaled plane between its pixel centres gives. Two prescaled pixels of one plane
// pixel are that pixel, so a whole scale stays crisp.
LineSource smooth_sample(int at, int shown, int plane, int factor);

// Line `line` of the 4:3 picture at a whole scale (480 `scale` lines), as the prescale and the
// one smooth step down give it.
LineSource four_to_three_line(int line, int scale);

// Which frame pixels each pixel of an output shows. The picture is made at its fitting whole
// scale (for 4:3 with its mixed lines); a stretched placement of another size then takes the
// nearest of those pixels, as a texture stretched with nearest sampling would. A smooth one mixes
// neighbouring rows and columns of the plane.
class PictureMap {
 public:
  PictureMap(Aspect aspect, PixelSize output, PictureFit fit);

  PixelSize output() const { return output_; }

  // The output pixels that show any frame pixel of `frame_area`; empty when none does.
  PixelRect shown_area(PixelRect frame_area) const;

 private:
  friend PixelRect paint_picture(const Frame&, const PictureMap&, PixelRect, void*, int);

  struct Span {
    int first = 0;
    int last = -1;  // inclusive; below first when no output pixel shows it
  };

  PixelSize output_;
  PixelRect placement_;
  PixelRect visible_;         // the placement within the output
  std::vector<int> columns_;  // the frame column of each visible output column
  // The two frame columns each visible output column mixes, when any output column mixes two.
  std::vector<LineSource> mixed_columns_;
  std::vector<LineSource> lines_;   // the frame rows of each visible output line
  std::vector<Span> column_spans_;  // the visible output columns showing each frame column
  std::vector<Span> row_spans_;     // the visible output lines showing each frame row
  // N when visible output column x shows frame column (x - placement.x) / N, else 0.
  int column_factor_ = 0;
};

// Draws the output pixels that show frame pixels of `frame_area` (0x00RRGGBB, rows `pitch` bytes
// apart, the whole output) and returns where they are.
PixelRect paint_picture(const Frame& frame, const PictureMap& map, PixelRect frame_area,
                        void* pixels, int pitch);

}  // namespace velumo
