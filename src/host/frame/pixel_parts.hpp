// The pieces a frame's pixels are made of, shared by the composition of a whole frame and that of
// single blocks, so that both give the same pixels.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "host/frame/frame.hpp"
#include "host/glyphs/font.hpp"
#include "services/screen/graphics_plane.hpp"
#include "services/screen/text_layer.hpp"

namespace velumo::frame_parts {

// A glyph fills its cell's width; the cell is the text layer's.
static_assert(GLYPH_WIDTH == TEXT_CELL_WIDTH);

// Pixels go out two at a time: one 64-bit store holds two neighbours, the first at the lower
// address whatever the byte order.
constexpr std::uint64_t pack(std::uint32_t first, std::uint32_t second) {
  return std::endian::native == std::endian::little ? std::uint64_t{second} << 32 | first
                                                    : std::uint64_t{first} << 32 | second;
}

// A row of eight glyph dots as masks over four packed pairs of pixels.
using DotMasks = std::array<std::uint64_t, GLYPH_WIDTH / 2>;
constexpr std::array<DotMasks, 256> make_dot_masks() {
  std::array<DotMasks, 256> masks{};
  for (unsigned dots = 0; dots < 256; ++dots) {
    for (int pair = 0; pair < GLYPH_WIDTH / 2; ++pair) {
      const bool left = dots & (0x80u >> (2 * pair));
      const bool right = dots & (0x40u >> (2 * pair));
      masks[dots][pair] = pack(left ? 0xFFFFFFFF : 0, right ? 0xFFFFFFFF : 0);
    }
  }
  return masks;
}
inline constexpr std::array<DotMasks, 256> DOT_MASKS = make_dot_masks();

// The colour each plane index shows: black for all of them while the plane is hidden.
using PlaneShades = std::array<std::uint32_t, 16>;
inline PlaneShades plane_shades(const GraphicsPlane& plane) {
  PlaneShades shade{};
  if (plane.shown) {
    for (int index = 0; index < 16; ++index) shade[index] = plane_rgb(plane.palette[index]);
  }
  return shade;
}

// Two neighbouring plane pixels at once, by their indices (first | second << 4).
using ShadePairs = std::array<std::uint64_t, 256>;
inline void make_shade_pairs(const PlaneShades& shade, ShadePairs& pairs) {
  for (int pair = 0; pair < 256; ++pair) pairs[pair] = pack(shade[pair & 15], shade[pair >> 4]);
}

inline std::uint64_t shaded(const ShadePairs& shade_pairs, const std::uint8_t* indices) {
  return shade_pairs[(indices[0] & 15) | (indices[1] & 15) << 4];
}

// A 20-row screen keeps the 16-dot glyph and spends the four extra raster lines of its cells as
// blank ones above and below it, which reverse video lights like the rest of the cell.
inline int cell_height(const TextLayer& text) {
  return text_cell_height(text.text_rows());
}

// What one text cell puts over the plane: its dots in a colour.
struct Ink {
  const GlyphCell* glyph = &BLANK_GLYPH;
  std::uint8_t invert = 0;
  std::uint64_t colour = 0;  // packed twice
};

inline bool is_blank(const GlyphCell& glyph) {
  std::uint64_t halves[2];
  std::memcpy(halves, glyph.data(), sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

inline const GlyphCell& glyph_of(const TextLayer& text, const Font& font, int row, int column) {
  const TextCell& cell = text.cell(row, column);
  switch (cell.part) {
    case TextCell::Part::single:
      break;
    case TextCell::Part::left_half: {
      const bool paired =
          column < TEXT_COLUMNS && text.cell(row, column + 1).part == TextCell::Part::right_half;
      // Without its partner a half has no code; byte 0 is no trail byte, so it shows as a box.
      return font.left_half(cell.code, paired ? text.cell(row, column + 1).code : 0);
    }
    case TextCell::Part::right_half: {
      const bool paired =
          column > 1 && text.cell(row, column - 1).part == TextCell::Part::left_half;
      return font.right_half(paired ? text.cell(row, column - 1).code : 0, cell.code);
    }
  }
  return font.single(cell.code);
}

// The ink of the cell at (row, column); none where it shows only the plane. A cell's glyph
// depends on its neighbours too: a double-byte half takes its code from its partner.
inline Ink ink_of(const TextLayer& text, const Font& font, int row, int column, bool blink_off) {
  const TextCell& cell = text.cell(row, column);
  if ((cell.colour & TEXT_BLINK) && blink_off) return {};
  const bool reverse = cell.colour & TEXT_REVERSE;
  if (!reverse && cell.code == BLANK_CODE && cell.part == TextCell::Part::single) return {};
  const GlyphCell& glyph = glyph_of(text, font, row, column);
  if (!reverse && is_blank(glyph)) return {};
  const std::uint32_t rgb = text_rgb(cell.colour);
  return Ink{&glyph, static_cast<std::uint8_t>(reverse ? 0xFF : 0x00), pack(rgb, rgb)};
}

inline bool has_ink(const Ink& ink) {
  return ink.glyph != &BLANK_GLYPH || ink.invert != 0;
}

// The dot masks of one raster line of a cell, `line` counted from the top of the cell.
inline const DotMasks& masks_of(const Ink& ink, int line, int glyph_top) {
  const int g = line - glyph_top;
  const bool glyph_line = g >= 0 && g < GLYPH_HEIGHT;
  return DOT_MASKS[(glyph_line ? (*ink.glyph)[g] : 0u) ^ ink.invert];
}

}  // namespace velumo::frame_parts
