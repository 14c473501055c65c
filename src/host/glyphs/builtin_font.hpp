// The cell table built into the program when it is compiled (see cmake/glyphs.cmake).
#pragma once

#include "host/glyphs/cell_table.hpp"

namespace velumo {

extern const GlyphCell BUILTIN_CELLS[CELL_TABLE_SIZE];

}  // namespace velumo
