#include "host/terminal/sextant_cells.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace velumo {

namespace {

constexpr int SUB_COLUMNS = 2;
constexpr int MOST_SUB_CELLS = 6;

// The left and the right column of sub-cells: these two are block elements, not sextants.
constexpr std::uint8_t LEFT_HALF = 0x15;
constexpr std::uint8_t RIGHT_HALF = 0x2A;

// The largest sub-cell (a picture of one cell in quadrants) takes half the frame's columns and
// half its rows; its light must fit the 32 bits of a sub-cell's sum.
static_assert(std::uint64_t{FRAME_WIDTH / SUB_COLUMNS} * (FRAME_HEIGHT / 2) * 255 * 255 <=
              0xFFFFFFFFu);

struct Colour {
  int red = 0, green = 0, blue = 0;
};

int distance(const Colour& a, const Colour& b) {
  const int r = a.red - b.red;
  const int g = a.green - b.green;
  const int bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

std::uint32_t packed(const Colour& c) {
  return static_cast<std::uint32_t>(c.red) << 16 | static_cast<std::uint32_t>(c.green) << 8 |
         static_cast<std::uint32_t>(c.blue);
}

// Light adds up where the values of a picture do not: 255 is far more than twice the light of
// 128. So pixels are averaged as light, the square of a value standing for its light (close to
// the curve of the usual sRGB screen), and the mean light is turned back into a value. A thin
// stroke or a small figure then keeps in its sub-cell about the brightness the eye gives it on
// the screen, where a plain mean of the values would dim it to a shadow.
int value_of(std::uint32_t light, std::uint32_t pixels) {
  return static_cast<int>(
      std::lround(std::sqrt(static_cast<double>(light) / static_cast<double>(pixels))));
}

// The pixels of `size` that each of `parts` equal parts takes. Parts smaller than a pixel (a
// terminal with more sub-cells than the frame has pixels) take the pixel they begin in.
std::vector<PixelSpan> parts_of(int size, int parts) {
  std::vector<PixelSpan> spans(static_cast<std::size_t>(parts));
  for (int p = 0; p < parts; ++p) {
    const int begin = p * size / parts;
    spans[static_cast<std::size_t>(p)] = {begin, std::max(begin + 1, (p + 1) * size / parts)};
  }
  return spans;
}

// The sub-cell spans of cells over `cells` (equal parts of each), or of `count` equal cells over
// `size` where none are given.
std::vector<PixelSpan> sub_spans(const std::vector<PixelSpan>& cells, int count, int size,
                                 int parts) {
  if (cells.empty()) return parts_of(size, count * parts);
  std::vector<PixelSpan> spans;
  for (const PixelSpan& cell : cells) {
    for (const PixelSpan& part : parts_of(cell.size(), parts)) {
      spans.push_back({cell.begin + part.begin, cell.begin + part.end});
    }
  }
  return spans;
}

}  // namespace

int luminance(std::uint32_t rgb) {
  return 3 * static_cast<int>(rgb >> 16 & 0xFF) + 6 * static_cast<int>(rgb >> 8 & 0xFF) +
         static_cast<int>(rgb & 0xFF);
}

char32_t sextant_character(std::uint8_t sextants) {
  sextants &= ALL_SEXTANTS;
  if (sextants == 0) return U' ';
  if (sextants == ALL_SEXTANTS) return U'\u2588';
  if (sextants == LEFT_HALF) return U'\u258C';
  if (sextants == RIGHT_HALF) return U'\u2590';
  // The sextants run in the order of their bits, without the two halves.
  return U'\U0001FB00' + sextants - 1 - (sextants > LEFT_HALF) - (sextants > RIGHT_HALF);
}

char32_t quadrant_character(std::uint8_t quadrants) {
  // Indexed by the quadrants' bits: upper left 1, upper right 2, lower left 4, lower right 8.
  static constexpr char32_t CHARACTERS[16] = {
      U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
      U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
  };
  return CHARACTERS[quadrants & ALL_QUADRANTS];
}

SextantReduction::SextantReduction(int columns, int rows, CellSplit split)
    : columns_(columns),
      rows_(rows),
      split_(split),
      sub_rows_(split == CellSplit::sextants ? 3 : 2),
      sub_cells_(SUB_COLUMNS * sub_rows_),
      columns_of_(parts_of(FRAME_WIDTH, columns * SUB_COLUMNS)),
      rows_of_(parts_of(FRAME_HEIGHT, rows * sub_rows_)),
      sums_(static_cast<std::size_t>(columns * SUB_COLUMNS * rows * sub_rows_)) {}

SextantReduction::SextantReduction(const std::vector<PixelSpan>& cell_columns,
                                   const std::vector<PixelSpan>& cell_rows, int columns, int rows,
                                   CellSplit split)
    : columns_(cell_columns.empty() ? columns : static_cast<int>(cell_columns.size())),
      rows_(cell_rows.empty() ? rows : static_cast<int>(cell_rows.size())),
      split_(split),
      sub_rows_(split == CellSplit::sextants ? 3 : 2),
      sub_cells_(SUB_COLUMNS * sub_rows_),
      columns_of_(sub_spans(cell_columns, columns_, FRAME_WIDTH, SUB_COLUMNS)),
      rows_of_(sub_spans(cell_rows, rows_, FRAME_HEIGHT, sub_rows_)),
      sums_(static_cast<std::size_t>(columns_ * SUB_COLUMNS * rows_ * sub_rows_)) {}

PixelSpan SextantReduction::frame_columns(int column) const {
  return {columns_of_[static_cast<std::size_t>(column * SUB_COLUMNS)].begin,
          columns_of_[static_cast<std::size_t>(column * SUB_COLUMNS + SUB_COLUMNS - 1)].end};
}

PixelSpan SextantReduction::frame_rows(int row) const {
  return {rows_of_[static_cast<std::size_t>(row * sub_rows_)].begin,
          rows_of_[static_cast<std::size_t>(row * sub_rows_ + sub_rows_ - 1)].end};
}

SextantCell SextantReduction::reduce_cell(const Frame& frame, int column, int row) const {
  // The same sums as reduce() makes (of whole numbers, so in any order), taken a frame row at a
  // time as the frame lies in memory: a sub-cell's pixels a column at a time would each be a
  // frame row apart.
  std::array<Sum, MOST_SUB_CELLS> sums{};
  std::array<const Sum*, MOST_SUB_CELLS> light{};
  std::array<std::uint32_t, MOST_SUB_CELLS> pixels{};
  for (int k = 0; k < sub_cells_; ++k) {
    const PixelSpan& columns = columns_of_[static_cast<std::size_t>(column * SUB_COLUMNS + k % 2)];
    const PixelSpan& rows = rows_of_[static_cast<std::size_t>(row * sub_rows_ + k / 2)];
    std::uint32_t red = 0, green = 0, blue = 0;
    for (int y = rows.begin; y < rows.end; ++y) {
      const std::uint32_t* line = &frame.pixels[static_cast<std::size_t>(y * FRAME_WIDTH)];
      for (int x = columns.begin; x < columns.end; ++x) {
        const std::uint32_t r = line[x] >> 16 & 0xFF, g = line[x] >> 8 & 0xFF, b = line[x] & 0xFF;
        red += r * r;
        green += g * g;
        blue += b * b;
      }
    }
    sums[static_cast<std::size_t>(k)] = {red, green, blue};
    light[static_cast<std::size_t>(k)] = &sums[static_cast<std::size_t>(k)];
    pixels[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(columns.size() * rows.size());
  }
  return choose(light.data(), pixels.data());
}

void SextantReduction::reduce(const Frame& frame, std::vector<SextantCell>& cells) {
  // Down first, a row of sub-cells at a time: the light of every frame column over the sub-cells'
  // pixel rows, in a loop the compiler turns into vector instructions (the column sums are the
  // function's own, so it knows that they are not among the frame's pixels). Then across: each
  // sub-cell takes the sums of its frame columns.
  std::array<std::uint32_t, FRAME_WIDTH> red;
  std::array<std::uint32_t, FRAME_WIDTH> green;
  std::array<std::uint32_t, FRAME_WIDTH> blue;
  Sum* sum = sums_.data();
  for (const PixelSpan& rows : rows_of_) {
    red.fill(0);
    green.fill(0);
    blue.fill(0);
    for (int y = rows.begin; y < rows.end; ++y) {
      const std::uint32_t* pixel = &frame.pixels[static_cast<std::size_t>(y * FRAME_WIDTH)];
      for (int x = 0; x < FRAME_WIDTH; ++x) {
        // A square of 8 bits fits 16: vector instructions make eight of them at once.
        const auto r = static_cast<std::uint16_t>(pixel[x] >> 16 & 0xFF);
        const auto g = static_cast<std::uint16_t>(pixel[x] >> 8 & 0xFF);
        const auto b = static_cast<std::uint16_t>(pixel[x] & 0xFF);
        red[x] += static_cast<std::uint16_t>(r * r);
        green[x] += static_cast<std::uint16_t>(g * g);
        blue[x] += static_cast<std::uint16_t>(b * b);
      }
    }
    for (const PixelSpan& columns : columns_of_) {
      *sum = {};
      for (int x = columns.begin; x < columns.end; ++x) {
        sum->red += red[x];
        sum->green += green[x];
        sum->blue += blue[x];
      }
      ++sum;
    }
  }

  const int stride = columns_ * SUB_COLUMNS;
  cells.resize(static_cast<std::size_t>(columns_ * rows_));
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      // The cell's sub-cells, in the order of their bits.
      std::array<const Sum*, MOST_SUB_CELLS> light{};
      std::array<std::uint32_t, MOST_SUB_CELLS> pixels{};
      for (int k = 0; k < sub_cells_; ++k) {
        const int sub_row = row * sub_rows_ + k / SUB_COLUMNS;
        const int sub_column = column * SUB_COLUMNS + k % SUB_COLUMNS;
        light[k] = &sums_[static_cast<std::size_t>(sub_row * stride + sub_column)];
        pixels[k] =
            static_cast<std::uint32_t>(columns_of_[sub_column].size() * rows_of_[sub_row].size());
      }
      cells[static_cast<std::size_t>(row * columns_ + column)] =
          choose(light.data(), pixels.data());
    }
  }
}

SextantCell SextantReduction::choose(const Sum* const* light, const std::uint32_t* pixels) const {
  const int n = sub_cells_;
  const auto all = static_cast<std::uint8_t>((1u << n) - 1);
  bool dark = true;
  for (int k = 0; k < n; ++k)
    dark = dark && (light[k]->red | light[k]->green | light[k]->blue) == 0;
  // Most of the plane is black, and a black cell has nothing to choose.
  if (dark) return {};
  std::array<Colour, MOST_SUB_CELLS> colour;
  for (int k = 0; k < n; ++k) {
    colour[k] = {value_of(light[k]->red, pixels[k]), value_of(light[k]->green, pixels[k]),
                 value_of(light[k]->blue, pixels[k])};
  }

  // The sub-cells fall into two groups, around the two farthest apart.
  int farthest = 0;
  int a = 0;
  int b = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const int d = distance(colour[i], colour[j]);
      if (d > farthest) {
        farthest = d;
        a = i;
        b = j;
      }
    }
  }
  if (farthest == 0) {
    const std::uint32_t rgb = packed(colour[0]);
    return {0, rgb, rgb};
  }
  // Sub-cells of one colour always join the same group, so the two show different colours.
  std::uint8_t in_second = 0;
  for (int k = 0; k < n; ++k) {
    if (distance(colour[k], colour[b]) < distance(colour[k], colour[a])) {
      in_second |= static_cast<std::uint8_t>(1u << k);
    }
  }
  // Each group shows the colour of its most typical sub-cell, the one nearest to the others.
  // A mean of the group would mix the edge of a figure with the black beside it into a murky
  // halo around the figure; the cell's own colours keep the picture crisp.
  std::array<std::uint32_t, 2> shown{};
  std::array<std::uint64_t, 2> weight{};
  for (int g = 0; g < 2; ++g) {
    std::uint64_t least = UINT64_MAX;
    for (int k = 0; k < n; ++k) {
      if ((in_second >> k & 1) != g) continue;
      weight[g] += pixels[k];
      std::uint64_t spread = 0;
      for (int j = 0; j < n; ++j) {
        if ((in_second >> j & 1) == g) {
          spread +=
              std::uint64_t{pixels[j]} * static_cast<std::uint64_t>(distance(colour[k], colour[j]));
        }
      }
      if (spread < least) {
        least = spread;
        shown[g] = packed(colour[k]);
      }
    }
  }
  // The group covering more of the cell is the background; of two as large, the darker.
  const bool second_behind = weight[1] > weight[0] ||
                             (weight[1] == weight[0] && luminance(shown[1]) < luminance(shown[0]));
  if (second_behind) return {static_cast<std::uint8_t>(~in_second & all), shown[0], shown[1]};
  return {in_second, shown[1], shown[0]};
}

}  // namespace velumo
