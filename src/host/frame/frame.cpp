#include "host/frame/frame.hpp"

#include <array>
#include <cstring>

namespace velumo {

namespace {

constexpr std::uint8_t REVERSE = 8;
constexpr std::uint8_t BLINK = 16;

bool is_blank(const GlyphCell& glyph) {
  std::uint64_t halves[2];
  std::memcpy(halves, glyph.data(), sizeof halves);
  return (halves[0] | halves[1]) == 0;
}

const GlyphCell& glyph_of(const TextLayer& text, const Font& font, int row, int column) {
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

// Lit dots take the colour, the others keep the plane: a select the compiler can do eight wide.
inline void draw_row(std::uint32_t* out, std::uint8_t bits, std::uint32_t rgb) {
  for (int x = 0; x < GLYPH_WIDTH; ++x) {
    out[x] = bits & (0x80u >> x) ? rgb : out[x];
  }
}

}  // namespace

void compose_frame(const TextLayer& text, const GraphicsPlane& plane, const Font& font,
                   std::uint64_t timeline_ns, Frame& frame) {
  std::array<std::uint32_t, 16> shade{};
  if (plane.shown) {
    for (int index = 0; index < 16; ++index) shade[index] = plane_rgb(plane.palette[index]);
  }
  std::uint32_t* const out = frame.pixels.data();
  for (int i = 0; i < PLANE_WIDTH * PLANE_HEIGHT; ++i) out[i] = shade[plane.pixels[i] & 15];

  // A 20-row screen keeps the 16-dot glyph and spends the four extra raster lines as blank ones
  // above and below it, which reverse video lights like the rest of the cell.
  const int cell_height = text.text_rows() == 20 ? 20 : GLYPH_HEIGHT;
  const int glyph_top = (cell_height - GLYPH_HEIGHT) / 2;
  const bool blink_off = blink_hidden(timeline_ns);

  for (int row = 1; row <= text.text_rows(); ++row) {
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
      const TextCell& cell = text.cell(row, column);
      if ((cell.colour & BLINK) && blink_off) continue;
      const bool reverse = cell.colour & REVERSE;
      if (!reverse && cell.code == BLANK_CODE && cell.part == TextCell::Part::single) continue;
      const GlyphCell& glyph = glyph_of(text, font, row, column);
      if (!reverse && is_blank(glyph)) continue;

      const std::uint32_t rgb = text_rgb(cell.colour);
      const std::uint8_t invert = reverse ? 0xFF : 0x00;
      std::uint32_t* at = out + (row - 1) * cell_height * FRAME_WIDTH + (column - 1) * GLYPH_WIDTH;
      for (int y = 0; y < cell_height; ++y, at += FRAME_WIDTH) {
        const int g = y - glyph_top;
        const std::uint8_t bits = g >= 0 && g < GLYPH_HEIGHT ? glyph[g] : 0;
        draw_row(at, bits ^ invert, rgb);
      }
    }
  }
}

}  // namespace velumo
