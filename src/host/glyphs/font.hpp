// The glyphs of the text screen: one 8 x 16 cell for every single-byte code and for each half of
// every double-byte Shift-JIS code.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/fallible.hpp"
#include "host/glyphs/cell_table.hpp"

namespace velumo {

class Font {
 public:
  // The glyphs built into the program.
  static const Font& builtin();

  const GlyphCell& single(std::uint8_t code) const { return cells_[single_cell_slot(code)]; }
  // Any pair of bytes has halves: a pair that is no double-byte code shows as a box.
  const GlyphCell& left_half(std::uint8_t lead, std::uint8_t trail) const {
    const int index = double_byte_index(lead, trail);
    return index < 0 ? BOX_LEFT_HALF : cells_[left_half_slot(index)];
  }
  const GlyphCell& right_half(std::uint8_t lead, std::uint8_t trail) const {
    const int index = double_byte_index(lead, trail);
    return index < 0 ? BOX_RIGHT_HALF : cells_[right_half_slot(index)];
  }

 private:
  Font(const GlyphCell* cells, std::shared_ptr<const std::vector<GlyphCell>> storage)
      : cells_(cells), storage_(std::move(storage)) {}
  friend Fallible<Font> load_hex_font(const std::string& path);

  const GlyphCell* cells_;                                 // CELL_TABLE_SIZE cells
  std::shared_ptr<const std::vector<GlyphCell>> storage_;  // empty for the built-in glyphs
};

// Reads a Unifont-style .hex font through the same code-point maps as the built-in glyphs, with
// the program's own cells kept and the built-in glyphs for every cell the font cannot draw. The
// failure says what is wrong with the file.
Fallible<Font> load_hex_font(const std::string& path);

}  // namespace velumo
