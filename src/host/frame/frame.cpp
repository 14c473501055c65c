#include "host/frame/frame.hpp"

#include <array>
#include <cstring>

#include "host/frame/pixel_parts.hpp"

namespace velumo {

using namespace frame_parts;

void compose_frame(const TextLayer& text, const GraphicsPlane& plane, const Font& font,
                   std::uint64_t timeline_ns, Frame& frame) {
  ShadePairs shade_pairs;
  make_shade_pairs(plane_shades(plane), shade_pairs);

  const int height = cell_height(text);
  const int glyph_top = (height - GLYPH_HEIGHT) / 2;
  const bool blink_off = blink_hidden(timeline_ns);

  std::array<Ink, TEXT_COLUMNS> inks;
  for (int row = 1; row <= text.text_rows(); ++row) {
    bool inked = false;
    for (int column = 1; column <= TEXT_COLUMNS; ++column) {
      inks[column - 1] = ink_of(text, font, row, column, blink_off);
      inked = inked || has_ink(inks[column - 1]);
    }

    for (int line = 0; line < height; ++line) {
      const int y = (row - 1) * height + line;
      const std::uint8_t* indices = plane.pixels.data() + y * PLANE_WIDTH;
      std::uint32_t* out = frame.pixels.data() + y * FRAME_WIDTH;
      if (!inked) {  // most rows hold no text at all
        for (int x = 0; x < PLANE_WIDTH; x += 2) {
          const std::uint64_t pixels = shaded(shade_pairs, indices + x);
          std::memcpy(out + x, &pixels, sizeof pixels);
        }
        continue;
      }
      // Each pixel is written once: the plane's pair, with the cell's dots laid over it. A cell
      // without ink has a blank glyph, so the loop needs no branch.
      for (int column = 0; column < TEXT_COLUMNS; ++column, indices += 8, out += 8) {
        const DotMasks& masks = masks_of(inks[column], line, glyph_top);
        for (int pair = 0; pair < GLYPH_WIDTH / 2; ++pair) {
          std::uint64_t pixels = shaded(shade_pairs, indices + 2 * pair);
          pixels = (pixels & ~masks[pair]) | (inks[column].colour & masks[pair]);
          std::memcpy(out + 2 * pair, &pixels, sizeof pixels);
        }
      }
    }
  }
}

}  // namespace velumo
