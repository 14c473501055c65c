#include "host/terminal/text_characters.hpp"

#include "host/glyphs/cell_table.hpp"
#include "host/glyphs/code_points.hpp"

namespace velumo {

namespace {

constexpr char32_t REPLACEMENT = U'\uFFFD';
// What the screen shows as a hollow box: a pair with no character behind it.
constexpr char32_t HOLLOW_BOX = U'\u25A1';

}  // namespace

bool is_wide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

char32_t single_character(std::uint8_t code) {
  const char32_t c = BUILTIN_CODE_POINTS.single[code];
  if (c == 0) return U' ';
  // The machine's half-width kanji have no one-column form; a wide one would spill into the
  // next cell and be cut in half by it.
  if (is_wide(c)) return REPLACEMENT;
  return c;
}

char32_t double_character(std::uint8_t lead, std::uint8_t trail) {
  const int index = double_byte_index(lead, trail);
  const char32_t c = index < 0 ? 0 : BUILTIN_CODE_POINTS.double_byte[index];
  return c == 0 ? HOLLOW_BOX : c;
}

bool shows_something(const TextCell& cell) {
  if (cell.colour & TEXT_REVERSE) return true;  // a reversed blank is a lit cell
  if (cell.part != TextCell::Part::single) return true;
  return single_character(cell.code) != U' ';
}

}  // namespace velumo
