// Which Unicode character draws each code of the text screen.
//
// Single-byte codes go through ank-unicode.tsv (the character whose glyph looks like the machine's
// cell), double-byte Shift-JIS codes through CP932. Both maps are made once, when the program is
// built, and kept in it, so that a font loaded at run time is read through exactly the same maps.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/fallible.hpp"
#include "host/glyphs/cell_table.hpp"

namespace velumo {

// Zero: a blank cell (single-byte), or a code that CP932 leaves unmapped (double-byte).
struct CodePointMap {
  std::array<char32_t, 256> single{};
  std::array<char32_t, DOUBLE_BYTE_CODES> double_byte{};
};

// The single-byte map read from the text of ank-unicode.tsv.
Fallible<std::array<char32_t, 256>> parse_ank_table(std::string_view tsv);

// The double-byte map, through iconv's CP932.
Fallible<std::array<char32_t, DOUBLE_BYTE_CODES>> map_double_byte_codes();

// The maps the program was built with.
extern const CodePointMap BUILTIN_CODE_POINTS;

}  // namespace velumo
