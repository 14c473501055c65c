/*
 * Turns the text of a .hex font into screen cells in two stages. Parsing checks every line but
 * stores glyphs only for the code points marked as wanted, with each row aligned to bit 15
 * whatever the glyph's width. Building then walks all single-byte and double-byte codes, looks up
 * each mapped character and cuts its rows into 8-dot cells.
 */
#include "host/glyphs/hex_glyphs.hpp"

#include "host/glyphs/own_cells.hpp"

namespace velumo {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// True for empty text as well, so callers must check the length themselves.
bool all_hex(std::string_view digits) {
  for (const char c : digits) {
    if (hex_digit(c) < 0) return false;
  }
  return true;
}

}  // namespace

std::vector<bool> wanted_code_points(const CodePointMap& map) {
  // One flag for each code point from 0 to 0x10FFFF; a map entry above that would index past the
  // end.
  std::vector<bool> wanted(0x110000);
  for (const char32_t c : map.single) wanted[c] = true;
  for (const char32_t c : map.double_byte) wanted[c] = true;
  wanted[0] = false;  // no character: nothing to look up
  return wanted;
}

Fallible<HexGlyphs> parse_hex_glyphs(std::string_view text, const std::vector<bool>& wanted) {
  HexGlyphs glyphs;
  int line_number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    if (line.empty()) continue;

    const auto colon = line.find(':');
    // A line without a colon gets an empty code and so fails the same test as a malformed one.
    const std::string_view code = line.substr(0, colon == std::string_view::npos ? 0 : colon);
    const std::string_view bitmap =
        colon == std::string_view::npos ? std::string_view{} : line.substr(colon + 1);
    // Unifont also knows 24- and 32-dot glyphs (96 and 128 digits); no cell can use them.
    const bool usable = bitmap.size() == 32 || bitmap.size() == 64;
    // At most six digits keeps the value below 2^24, so the sum further down cannot overflow.
    if (code.empty() || code.size() > 6 || !all_hex(code) || !all_hex(bitmap) ||
        (!usable && bitmap.size() != 96 && bitmap.size() != 128)) {
      return Failure{"line " + std::to_string(line_number) +
                     " is not CODEPOINT:BITMAP in hexadecimal"};
    }
    char32_t code_point = 0;
    for (const char c : code) code_point = code_point * 16 + hex_digit(c);
    if (code_point > 0x10FFFF) {
      return Failure{"line " + std::to_string(line_number) + " names a code point beyond U+10FFFF"};
    }
    // Skipping comes after the checks, so a malformed line fails the whole font even when nobody
    // wants its glyph.
    if (!usable || code_point >= wanted.size() || !wanted[code_point]) continue;

    HexGlyph glyph;
    glyph.wide = bitmap.size() == 64;
    const std::size_t digits_per_row = glyph.wide ? 4 : 2;
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
      std::uint16_t bits = 0;
      for (std::size_t d = 0; d < digits_per_row; ++d) {
        bits = static_cast<std::uint16_t>(bits << 4 | hex_digit(bitmap[row * digits_per_row + d]));
      }
      // A narrow row "18" becomes 0x1800, and a wide row "0180" stays 0x0180, which later splits
      // into 0x01 and 0x80.
      glyph.rows[row] = glyph.wide ? bits : static_cast<std::uint16_t>(bits << 8);
    }
    // If a code point appears twice, the later line wins.
    glyphs[code_point] = glyph;
  }
  return glyphs;
}

std::vector<GlyphCell> build_cell_table(const HexGlyphs& glyphs, const CodePointMap& map,
                                        const GlyphCell* fallback) {
  std::vector<GlyphCell> cells(CELL_TABLE_SIZE);
  // The fallback is read at the same slot, so it must be laid out exactly like the table being
  // built.
  const auto lacking = [&](std::size_t slot, const GlyphCell& box) {
    return fallback ? fallback[slot] : box;
  };
  const auto find = [&](char32_t code_point) -> const HexGlyph* {
    const auto it = code_point == 0 ? glyphs.end() : glyphs.find(code_point);
    return it == glyphs.end() ? nullptr : &it->second;
  };
  const auto half = [](const HexGlyph& glyph, bool right) {
    GlyphCell cell;
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
      cell[row] = static_cast<std::uint8_t>(right ? glyph.rows[row] & 0xFF : glyph.rows[row] >> 8);
    }
    return cell;
  };

  for (int code = 0; code < 256; ++code) {
    GlyphCell& cell = cells[single_cell_slot(static_cast<std::uint8_t>(code))];
    const HexGlyph* glyph = find(map.single[code]);
    // The program's own cells come first, whatever the map or the font says about the code.
    if (const GlyphCell* own = own_cell(static_cast<std::uint8_t>(code))) {
      cell = *own;
    } else if (map.single[code] == 0) {
      cell = BLANK_GLYPH;
    } else if (glyph != nullptr && !glyph->wide) {
      cell = half(*glyph, false);
    } else {
      cell = lacking(single_cell_slot(static_cast<std::uint8_t>(code)), BOX_SINGLE);
    }
  }
  for (int index = 0; index < DOUBLE_BYTE_CODES; ++index) {
    const HexGlyph* glyph = find(map.double_byte[index]);
    const std::size_t left = left_half_slot(index), right = right_half_slot(index);
    // A narrow glyph is accepted here: its dots fill the left cell, and the right one comes out
    // blank because its low bits are zero.
    cells[left] = glyph ? half(*glyph, false) : lacking(left, BOX_LEFT_HALF);
    cells[right] = glyph ? half(*glyph, true) : lacking(right, BOX_RIGHT_HALF);
  }
  return cells;
}

}  // namespace velumo
