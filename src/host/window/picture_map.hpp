// The picture drawn by the processor into an output's pixels, a changed part at a time: which
// frame pixels each output pixel shows, at a whole scale, in the 4:3 look, stretched into a
// handed-over window or filled smoothly.
#pragma once

#include <cstdint>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/frame/geometry.hpp"
#include "host/window/window_layout.hpp"

namespace velumo {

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
  // N when visible output line y shows frame row (y - placement.y) / N alone, else 0.
  int row_factor_ = 0;
};

// Draws the output pixels that show frame pixels of `frame_area` (0x00RRGGBB, rows `pitch` bytes
// apart, the whole output) and returns where they are.
PixelRect paint_picture(const Frame& frame, const PictureMap& map, PixelRect frame_area,
                        void* pixels, int pitch);

}  // namespace velumo
