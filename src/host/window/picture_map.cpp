/*
 * Maps output pixels to the frame pixels they show, and paints changed parts of a frame into a
 * pixel buffer by that map. The PictureMap constructor works out once, for one aspect, output size
 * and fit, the source of each visible output column and line, and the reverse: the span of output
 * positions that each frame column and row reaches. shown_area uses the spans to turn a changed
 * frame area into an output rectangle, and paint_picture fills that rectangle from the column and
 * line tables. A resized output needs a new map.
 */
#include "host/window/picture_map.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace velumo {

namespace {

// Which of `source` pixels a nearest-sampling stretch to `shown` pixels gives shown pixel `at`:
// SDL's own steps, in 16.16 fixed point from the middle of the first step, so that a stretched
// picture keeps the pixels it has always had.
int stretched(int at, int source, int shown) {
  if (source == shown) return at;
  // Four pixels stretched to six: the step is 43690 and the start 21845, which gives 0, 0, 1, 2,
  // 2, 3. The step is rounded down, so for `at` below `shown` the result stays below `source`.
  const std::uint64_t step =
      (std::uint64_t{static_cast<unsigned>(source)} << 16) / static_cast<unsigned>(shown);
  return static_cast<int>((step / 2 + static_cast<std::uint64_t>(at) * step) >> 16);
}

// `count` frame pixels, each `factor` times side by side; a fixed factor lets the compiler unroll
// the copies.
template <int factor>
void widen(const std::uint32_t* source, int count, std::uint32_t* out) {
  for (int x = 0; x < count; ++x) {
    for (int i = 0; i < factor; ++i) out[i] = source[x];
    out += factor;
  }
}

// Writes count * factor pixels, which `out` must have room for; `source` and `out` must not
// overlap.
void widen(const std::uint32_t* source, int count, int factor, std::uint32_t* out) {
  switch (factor) {
    case 1:
      std::memcpy(out, source, sizeof(std::uint32_t) * static_cast<std::size_t>(count));
      return;
    case 2:
      return widen<2>(source, count, out);
    case 3:
      return widen<3>(source, count, out);
    case 4:
      return widen<4>(source, count, out);
    default:
      for (int x = 0; x < count; ++x) {
        for (int i = 0; i < factor; ++i) *out++ = source[x];
      }
  }
}

// Two pixels mixed, `weight` 256ths of the second: red and blue, then green, each in one step.
std::uint32_t mix_pixels(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  // Red and blue each have eight free bits above them, and the weights add up to 256, so a product
  // never spills into its neighbour. Black and a blue of 255 at weight 64 give 255 * 64 / 256 =
  // 63. The top byte comes out as zero.
  const std::uint32_t rb =
      ((a & 0xFF00FFu) * (256 - weight) + (b & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
  const std::uint32_t g =
      ((a & 0x00FF00u) * (256 - weight) + (b & 0x00FF00u) * weight) >> 8 & 0x00FF00u;
  return rb | g;
}

// Columns `first` to `last` of two rows mixed, `weight` 256ths of the second.
void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight, int first,
              int last, std::uint32_t* out) {
  // `out` is indexed by frame column like the rows, and columns outside the range are left
  // untouched.
  for (int x = first; x <= last; ++x) out[x] = mix_pixels(a[x], b[x], weight);
}

}  // namespace

// Samples as if the plane were first enlarged `factor` times and then smoothly resized, without
// making the enlarged plane. Four frame pixels at factor 2, shown as six: pixel 1 falls at 3 * 8 *
// 256 / 12 - 128 = 384, which is prescaled pixel 1 with weight 128. Its neighbours 1 and 2 belong
// to frame pixels 0 and 1, so the two are mixed half and half. `shown` and `factor` must be above
// 0.
LineSource smooth_sample(int at, int shown, int plane, int factor) {
  const int prescaled = plane * factor;
  // Where the centre of this pixel falls among the prescaled pixels, in 1/256 steps.
  const std::int64_t position = ((2 * at + 1) * std::int64_t{prescaled} * 256) / (2 * shown) - 128;
  // Past the outer pixel centres there is nothing to mix with, so the edge pixel is used alone.
  const std::int64_t clamped = std::clamp<std::int64_t>(position, 0, (prescaled - 1) * 256);
  const int upper = static_cast<int>(clamped / 256);
  const int lower = std::min(upper + 1, prescaled - 1);
  const auto weight = static_cast<std::uint32_t>(clamped % 256);
  // Both neighbours are copies of one frame pixel, or the second counts for nothing; weight 0
  // tells the callers that no mixing is needed.
  if (upper / factor == lower / factor || weight == 0) {
    return {upper / factor, upper / factor, 0};
  }
  return {upper / factor, lower / factor, weight};
}

LineSource four_to_three_line(int line, int scale) {
  const int height = picture_size(Aspect::four_to_three).height * scale;
  return smooth_sample(line, height, FRAME_HEIGHT, prescale_factor(height));
}

PictureMap::PictureMap(Aspect aspect, PixelSize output, PictureFit fit) : output_(output) {
  const PixelSize picture = picture_size(aspect);
  const int scale = fitting_scale(picture, output);
  const PixelSize made{picture.width * scale, picture.height * scale};
  placement_ = fit == PictureFit::whole_scale ? whole_scale_placement(picture, output)
                                              : fitted_placement(picture, output);
  const bool smooth = fit == PictureFit::smooth;
  const int factor = prescale_factor({placement_.width, placement_.height});
  const int left = std::max(0, placement_.x);
  const int top = std::max(0, placement_.y);
  const int right = std::min(output.width, placement_.x + placement_.width);
  const int bottom = std::min(output.height, placement_.y + placement_.height);
  // The placement may reach beyond the output; with no overlap the size is 0 and the tables stay
  // empty.
  visible_ = {left, top, std::max(0, right - left), std::max(0, bottom - top)};

  const auto note = [](Span& span, int at) {
    if (span.last < span.first) {
      span = {at, at};
    } else {
      span.first = std::min(span.first, at);
      span.last = std::max(span.last, at);
    }
  };
  column_spans_.assign(FRAME_WIDTH, Span{});
  columns_.resize(static_cast<std::size_t>(visible_.width));
  bool columns_mix = false;
  std::vector<LineSource> mixed(static_cast<std::size_t>(visible_.width));
  for (int i = 0; i < visible_.width; ++i) {
    const int x = visible_.x + i;
    if (smooth) {
      mixed[i] = smooth_sample(x - placement_.x, placement_.width, FRAME_WIDTH, factor);
      columns_mix = columns_mix || mixed[i].weight != 0;
      // A mixed output column depends on two frame columns, so a change in either must lead to it.
      note(column_spans_[mixed[i].lower], x);
    } else {
      mixed[i].upper = stretched(x - placement_.x, made.width, placement_.width) / scale;
    }
    columns_[i] = mixed[i].upper;
    note(column_spans_[columns_[i]], x);
  }
  // Left empty when no column mixes, which sends paint_picture to its plain copies.
  if (columns_mix) mixed_columns_ = std::move(mixed);
  // Unstretched, each frame column is `scale` whole output columns (a picture wider than the
  // output, cut at its left edge, is at scale 1).
  if (!smooth && placement_.width == made.width) column_factor_ = scale;

  // Likewise each frame row is `scale` whole output lines where the lines are neither stretched
  // nor mixed.
  if (!smooth && aspect != Aspect::four_to_three && placement_.height == made.height) {
    row_factor_ = scale;
  }

  row_spans_.assign(FRAME_HEIGHT, Span{});
  lines_.resize(static_cast<std::size_t>(visible_.height));
  for (int i = 0; i < visible_.height; ++i) {
    const int y = visible_.y + i;
    const int line = stretched(y - placement_.y, made.height, placement_.height);
    const LineSource source =
        smooth ? smooth_sample(y - placement_.y, placement_.height, FRAME_HEIGHT, factor)
        : aspect == Aspect::four_to_three ? four_to_three_line(line, scale)
                                          : LineSource{line / scale, line / scale, 0};
    lines_[i] = source;
    note(row_spans_[source.upper], y);
    note(row_spans_[source.lower], y);
  }
}

// Gives the bounding rectangle of the output pixels that depend on the area, empty when none does.
// It can take in pixels of neighbouring frame pixels, so the whole frame must be current when it
// is painted.
PixelRect PictureMap::shown_area(PixelRect frame_area) const {
  const int left = std::max(0, frame_area.x);
  const int top = std::max(0, frame_area.y);
  const int right = std::min(FRAME_WIDTH, frame_area.x + frame_area.width);
  const int bottom = std::min(FRAME_HEIGHT, frame_area.y + frame_area.height);
  if (column_factor_ > 0 && row_factor_ > 0) {
    // Whole output pixels for each frame pixel: the area enlarged, within the visible part.
    if (right <= left || bottom <= top) return {};
    // With factor 3 and the placement at x 10, frame columns 5 and 6 become output columns 25 to
    // 30.
    const int first_x = std::max(visible_.x, placement_.x + left * column_factor_);
    const int first_y = std::max(visible_.y, placement_.y + top * row_factor_);
    const int end_x = std::min(visible_.x + visible_.width, placement_.x + right * column_factor_);
    const int end_y = std::min(visible_.y + visible_.height, placement_.y + bottom * row_factor_);
    if (end_x <= first_x || end_y <= first_y) return {};
    return {first_x, first_y, end_x - first_x, end_y - first_y};
  }
  const auto cover = [](const std::vector<Span>& spans, int from, int to) {
    Span all;
    for (int i = from; i < to; ++i) {
      const Span& span = spans[i];
      // A shrunk or cut picture leaves some frame columns and rows with no output pixel at all.
      if (span.last < span.first) continue;
      if (all.last < all.first) {
        all = span;
      } else {
        all.first = std::min(all.first, span.first);
        all.last = std::max(all.last, span.last);
      }
    }
    return all;
  };
  const Span columns = cover(column_spans_, left, right);
  const Span rows = cover(row_spans_, top, bottom);
  if (columns.last < columns.first || rows.last < rows.first) return {};
  return {columns.first, rows.first, columns.last - columns.first + 1, rows.last - rows.first + 1};
}

// `pixels` is the start of the whole output, not of the area, and `pitch` is in bytes. The
// rectangle returned is the part written.
PixelRect paint_picture(const Frame& frame, const PictureMap& map, PixelRect frame_area,
                        void* pixels, int pitch) {
  const PixelRect shown = map.shown_area(frame_area);
  if (shown.empty()) return shown;
  auto* const base = static_cast<unsigned char*>(pixels);
  // The tables start at the visible part's left edge, not at output column 0.
  const int* const columns = map.columns_.data() + (shown.x - map.visible_.x);
  const LineSource* const mixed_columns =
      map.mixed_columns_.empty() ? nullptr : map.mixed_columns_.data() + (shown.x - map.visible_.x);
  const int first_column = columns[0];
  const int last_column =
      mixed_columns ? mixed_columns[shown.width - 1].lower : columns[shown.width - 1];
  const std::size_t row_bytes = sizeof(std::uint32_t) * static_cast<std::size_t>(shown.width);
  std::array<std::uint32_t, FRAME_WIDTH> mixed;
  const LineSource* previous = nullptr;
  for (int y = shown.y; y < shown.y + shown.height; ++y) {
    unsigned char* const row = base + static_cast<std::size_t>(y) * pitch;
    auto* const out = reinterpret_cast<std::uint32_t*>(row) + shown.x;
    const LineSource& line = map.lines_[y - map.visible_.y];
    // `previous` is null on the first line, so nothing is copied from above the rectangle, where
    // the buffer may hold an older picture.
    if (previous && line == *previous) {
      // The same rows as the line above (every line of an enlarged row): copied, not made again.
      std::memcpy(out, row - pitch + sizeof(std::uint32_t) * shown.x, row_bytes);
      continue;
    }
    previous = &line;
    const std::uint32_t* source = &frame.pixels[static_cast<std::size_t>(line.upper) * FRAME_WIDTH];
    if (line.weight != 0) {
      mix_rows(source, &frame.pixels[static_cast<std::size_t>(line.lower) * FRAME_WIDTH],
               line.weight, first_column, last_column, mixed.data());
      source = mixed.data();
    }
    // The rows are already mixed into `source` here, so mixing across completes the smooth step in
    // both directions.
    if (mixed_columns) {
      for (int i = 0; i < shown.width; ++i) {
        const LineSource& column = mixed_columns[i];
        out[i] = mix_pixels(source[column.upper], source[column.lower], column.weight);
      }
    } else if (map.column_factor_ > 0) {
      widen(source + first_column, last_column - first_column + 1, map.column_factor_, out);
    } else {
      for (int i = 0; i < shown.width; ++i) out[i] = source[columns[i]];
    }
  }
  return shown;
}

}  // namespace velumo
