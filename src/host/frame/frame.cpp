#include "host/frame/frame.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace velumo {

namespace {

constexpr std::uint8_t REVERSE = 8;
constexpr std::uint8_t BLINK = 16;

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
constexpr std::array<DotMasks, 256> DOT_MASKS = make_dot_masks();

using ShadePairs = std::array<std::uint64_t, 256>;

inline std::uint64_t shaded(const ShadePairs& shade_pairs, const std::uint8_t* indices) {
  return shade_pairs[(indices[0] & 15) | (indices[1] & 15) << 4];
}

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

// What one text cell puts over the plane: its dots in a colour.
struct Ink {
  const GlyphCell* glyph = &BLANK_GLYPH;
  std::uint8_t invert = 0;
  std::uint64_t colour = 0;  // packed twice
};

}  // namespace

void compose_frame(const TextLayer& text, const GraphicsPlane& plane, const Font& font,
                   std::uint64_t timeline_ns, Frame& frame) {
  std::array<std::uint32_t, 16> shade{};
  if (plane.shown) {
    for (int index = 0; index < 16; ++index) shade[index] = plane_rgb(plane.palette[index]);
  }
  // Two neighbouring plane pixels at once, by their indices (first | second << 4).
  ShadePairs shade_pairs;
  for (int pair = 0; pair < 256; ++pair) {
    shade_pairs[pair] = pack(shade[pair & 15], shade[pair >> 4]);
  }

  // A 20-row screen keeps the 16-dot glyph and spends the four extra raster lines as blank ones
  // above and below it, which reverse video lights like the rest of the cell.
  const int cell_height = text.text_rows() == 20 ? 20 : GLYPH_HEIGHT;
  const int glyph_top = (cell_height - GLYPH_HEIGHT) / 2;
  const bool blink_off = blink_hidden(timeline_ns);

  std::array<Ink, TEXT_COLUMNS> inks;
  for (int row = 1; row <= text.text_rows(); ++row) {
    bool inked = false;
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
      Ink& ink = inks[column - 1];
      ink = Ink{};
      const TextCell& cell = text.cell(row, column);
      if ((cell.colour & BLINK) && blink_off) continue;
      const bool reverse = cell.colour & REVERSE;
      if (!reverse && cell.code == BLANK_CODE && cell.part == TextCell::Part::single) continue;
      const GlyphCell& glyph = glyph_of(text, font, row, column);
      if (!reverse && is_blank(glyph)) continue;
      const std::uint32_t rgb = text_rgb(cell.colour);
      ink = Ink{&glyph, static_cast<std::uint8_t>(reverse ? 0xFF : 0x00), pack(rgb, rgb)};
      inked = true;
    }

    for (int line = 0; line < cell_height; ++line) {
      const int y = (row - 1) * cell_height + line;
      const std::uint8_t* indices = plane.pixels.data() + y * PLANE_WIDTH;
      std::uint32_t* out = frame.pixels.data() + y * FRAME_WIDTH;
      if (!inked) {  // most rows hold no text at all
        for (int x = 0; x < PLANE_WIDTH; x += 2) {
          const std::uint64_t pixels = shaded(shade_pairs, indices + x);
          std::memcpy(out + x, &pixels, sizeof pixels);
        }
        continue;
      }
      const int g = line - glyph_top;
      const bool glyph_line = g >= 0 && g < GLYPH_HEIGHT;
      // Each pixel is written once: the plane's pair, with the cell's dots laid over it. A cell
      // without ink has a blank glyph, so the loop needs no branch.
      for (int column = 0; column < TEXT_COLUMNS; ++column, indices += 8, out += 8) {
        const Ink& ink = inks[column];
        const DotMasks& masks = DOT_MASKS[(glyph_line ? (*ink.glyph)[g] : 0u) ^ ink.invert];
        for (int pair = 0; pair < GLYPH_WIDTH / 2; ++pair) {
          std::uint64_t pixels = shaded(shade_pairs, indices + 2 * pair);
          pixels = (pixels & ~masks[pair]) | (ink.colour & masks[pair]);
          std::memcpy(out + 2 * pair, &pixels, sizeof pixels);
        }
      }
    }
  }
}

}  // namespace velumo
