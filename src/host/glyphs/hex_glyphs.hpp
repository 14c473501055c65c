// Glyphs of a Unifont-style .hex font, and the cell table made from them.
//
// A .hex line is CODEPOINT:BITMAP in hexadecimal, the bitmap 16 rows of 8 dots (32 digits) or of
// 16 dots (64 digits). Built-in and loaded fonts both become cells here, so they follow one rule.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/fallible.hpp"
#include "host/glyphs/cell_table.hpp"
#include "host/glyphs/code_points.hpp"

namespace velumo {

struct HexGlyph {
  bool wide = false;
  std::array<std::uint16_t, GLYPH_HEIGHT> rows{};  // bit 15 is the leftmost dot; narrow: bits 15..8
};

using HexGlyphs = std::unordered_map<char32_t, HexGlyph>;

// Every code point the maps name: the only glyphs worth keeping from a font of tens of thousands.
std::vector<bool> wanted_code_points(const CodePointMap& map);

// Reads the lines of a .hex font, keeping the glyphs of wanted code points; the failure names the
// first bad line.
Fallible<HexGlyphs> parse_hex_glyphs(std::string_view text, const std::vector<bool>& wanted);

// The whole cell table: the program's own cells where it has them, a blank cell for a single-byte
// code mapped to nothing, the glyph's halves for a double-byte code, and for what the font lacks
// the cell of `fallback` (a whole cell table), or a box without one. A wide glyph cannot fill one
// single-byte cell, so it counts as lacking there.
std::vector<GlyphCell> build_cell_table(const HexGlyphs& glyphs, const CodePointMap& map,
                                        const GlyphCell* fallback = nullptr);

}  // namespace velumo
