// The frame reduced to terminal cells of sextants or quadrants: each cell is split into six
// sub-cells, two across and three down (or four, two by two), and shows two colours, one on the
// sub-cells its symbol covers and one on the others.
//
// This is what the symbols and blocks modes draw. A general image-to-symbols matcher weighs dozens
// of symbols against an 8x8 sample of every cell; for a frame of flat colours and figures a few
// pixels across, two colours on six sub-cells draw it as recognisably at a small fraction of
// the cost.
#pragma once

#include <cstdint>
#include <vector>

#include "host/frame/frame.hpp"

namespace velumo {

struct SextantCell {
  // Bit 2 * row + column (rows from the top, columns from the left) is set where the sub-cell
  // shows the foreground colour; bits 4 and 5 are never set in quadrants.
  std::uint8_t sextants = 0;
  std::uint32_t foreground = 0;  // 0x00RRGGBB
  std::uint32_t background = 0;

  friend bool operator==(const SextantCell&, const SextantCell&) = default;
};

inline constexpr std::uint8_t ALL_SEXTANTS = 0x3F;
inline constexpr std::uint8_t ALL_QUADRANTS = 0x0F;

// How a cell is split: three rows of sub-cells (sextants, U+1FB00 onwards, which many fonts lack)
// or two (half blocks and quadrants, U+2580..U+259F, which nearly every terminal font has).
enum class CellSplit : std::uint8_t { sextants, quadrants };

// Brightness of a 0x00RRGGBB colour on a scale of 0 to 2550, the primaries weighted roughly as
// the eye weighs them.
int luminance(std::uint32_t rgb);

// The character that draws a cell's sextants in the foreground colour over the background: a
// blank, a block element for the full block and the two halves, a sextant for the others.
char32_t sextant_character(std::uint8_t sextants);
// The same for a cell of quadrants: a blank, the full block, a half block or a quadrant.
char32_t quadrant_character(std::uint8_t quadrants);

// Pixels from `begin` to before `end`.
struct PixelSpan {
  int begin = 0;
  int end = 0;
  int size() const { return end - begin; }
};

// The reduction for a picture of a fixed number of cells over the whole frame.
class SextantReduction {
 public:
  SextantReduction(int columns, int rows, CellSplit split = CellSplit::sextants);
  // Cells over the given frame spans instead (each a column or a row of cells, in order; empty:
  // the whole frame in equal parts, as above), for a picture that leaves parts of the frame out.
  SextantReduction(const std::vector<PixelSpan>& cell_columns,
                   const std::vector<PixelSpan>& cell_rows, int columns, int rows,
                   CellSplit split = CellSplit::sextants);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  CellSplit split() const { return split_; }
  // The frame pixels a cell takes, across and down (the union of its sub-cells').
  PixelSpan frame_columns(int column) const;
  PixelSpan frame_rows(int row) const;

  // Every frame pixel counts towards one sub-cell; a sub-cell's colour is the mean of its
  // pixels, taken as light. The sub-cells of a cell then fall into two groups, around the two
  // farthest apart, each showing the colour of its most typical sub-cell: the group covering the
  // larger part of the cell (of two as large, the darker) is the background, so that a figure on
  // the plane shows in the foreground. A cell of one colour has no sextants set and that colour
  // as its background.
  //
  // `cells` gets columns * rows cells, row by row from the top left.
  void reduce(const Frame& frame, std::vector<SextantCell>& cells);
  // One cell (0-based), as reduce() makes it: for the few cells of a frame that changed.
  SextantCell reduce_cell(const Frame& frame, int column, int row) const;

 private:
  // The light of a sub-cell's pixels: the squares of their values added up.
  struct Sum {
    std::uint32_t red = 0, green = 0, blue = 0;
  };

  // The cell's colours from the light of its sub-cells, in the order of their bits.
  SextantCell choose(const Sum* const* light, const std::uint32_t* pixels) const;

  int columns_;
  int rows_;
  CellSplit split_;
  int sub_rows_;                       // of a cell
  int sub_cells_;                      // of a cell
  std::vector<PixelSpan> columns_of_;  // per sub-cell column: the frame columns it takes
  std::vector<PixelSpan> rows_of_;     // per sub-cell row: the frame rows it takes
  std::vector<Sum> sums_;              // per sub-cell, row by row
};

}  // namespace velumo
