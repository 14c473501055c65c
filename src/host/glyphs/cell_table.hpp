// Character cells as the text screen draws them, and the one table that holds them all.
//
// The table is dense so that finding a cell is an index, never a search: the 256 single-byte codes
// first, then two cells (left half, right half) for every double-byte Shift-JIS code, counted in
// lead-byte order and within a lead byte in trail-byte order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velumo {

inline constexpr int GLYPH_WIDTH = 8;
inline constexpr int GLYPH_HEIGHT = 16;

// Rows from the top; bit 7 is the leftmost dot.
using GlyphCell = std::array<std::uint8_t, GLYPH_HEIGHT>;

inline constexpr GlyphCell BLANK_GLYPH{};

// Lead bytes 0x81..0x9F and 0xE0..0xFC; trail bytes 0x40..0x7E and 0x80..0xFC.
inline constexpr int LEAD_BYTES = 31 + 29;
inline constexpr int TRAIL_BYTES = 63 + 125;
inline constexpr int DOUBLE_BYTE_CODES = LEAD_BYTES * TRAIL_BYTES;

constexpr int lead_index(std::uint8_t lead) {
  if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
  if (lead >= 0xE0 && lead <= 0xFC) return lead - 0xE0 + 31;
  return -1;
}

constexpr int trail_index(std::uint8_t trail) {
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  if (trail >= 0x80 && trail <= 0xFC) return trail - 0x80 + 63;
  return -1;
}

// -1 for a pair that is no double-byte code. The text layer keeps whatever byte followed a lead
// byte, so such pairs do reach the screen.
constexpr int double_byte_index(std::uint8_t lead, std::uint8_t trail) {
  const int l = lead_index(lead);
  const int t = trail_index(trail);
  return l < 0 || t < 0 ? -1 : l * TRAIL_BYTES + t;
}

// The lead and trail byte of a double-byte index.
constexpr std::array<std::uint8_t, 2> double_byte_code(int index) {
  const int l = index / TRAIL_BYTES;
  const int t = index % TRAIL_BYTES;
  return {static_cast<std::uint8_t>(l < 31 ? 0x81 + l : 0xE0 + l - 31),
          static_cast<std::uint8_t>(t < 63 ? 0x40 + t : 0x80 + t - 63)};
}

inline constexpr std::size_t CELL_TABLE_SIZE = 256 + 2 * DOUBLE_BYTE_CODES;

constexpr std::size_t single_cell_slot(std::uint8_t code) {
  return code;
}
constexpr std::size_t left_half_slot(int double_index) {
  return 256 + 2 * double_index;
}
constexpr std::size_t right_half_slot(int double_index) {
  return 256 + 2 * double_index + 1;
}

// Stray bytes and characters without a glyph show as a hollow box, so that they stay visible.
inline constexpr GlyphCell BOX_SINGLE{0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42,
                                      0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};
inline constexpr GlyphCell BOX_LEFT_HALF{0x00, 0x7F, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40,
                                         0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x7F, 0x00};
inline constexpr GlyphCell BOX_RIGHT_HALF{0x00, 0xFE, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02,
                                          0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0xFE, 0x00};

}  // namespace velumo
