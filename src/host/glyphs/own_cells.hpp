// The cells this program draws itself: the 34 single-byte codes that no font has in 8 x 16.
//
// 0x01..0x1B show two small capitals stacked diagonally, the first upper left, the second lower
// right (SH SX EX ET ... EC); 0xF1..0xF7 show half-width forms of 円年月日時分秒. Unicode has only
// 16-dot pictures for these, so they are drawn here by hand.
#pragma once

#include <cstdint>

#include "host/glyphs/cell_table.hpp"

namespace velumo {

// The program's own cell for a code, or null when the font draws it.
const GlyphCell* own_cell(std::uint8_t code);

}  // namespace velumo
