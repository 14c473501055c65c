/*
 * Makes a Font over either the compiled-in cells or a heap table built from a file, where the
 * first failing step ends the load.
 */
#include "host/glyphs/font.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/glyphs/builtin_font.hpp"
#include "host/glyphs/code_points.hpp"
#include "host/glyphs/font_file.hpp"
#include "host/glyphs/hex_glyphs.hpp"
#include "host/process/error_text.hpp"

namespace velumo {

const Font& Font::builtin() {
  static const Font font(BUILTIN_CELLS, nullptr);
  return font;
}

Fallible<Font> load_hex_font(const std::string& path) {
  const Fallible<std::string> text = read_font_file(path);
  if (!text) return text.failure();

  const Fallible<HexGlyphs> glyphs =
      parse_hex_glyphs(*text, wanted_code_points(BUILTIN_CODE_POINTS));
  if (!glyphs) {
    return Failure{"font file " + file_name_for_message(path) + ": " + glyphs.failure().message};
  }
  // Otherwise a file of only unwanted code points would load without a word and draw nothing of
  // its own.
  if (glyphs->empty()) {
    return Failure{"font file " + file_name_for_message(path) +
                   " has no glyph for any character of the text screen"};
  }
  auto cells = std::make_shared<const std::vector<GlyphCell>>(
      build_cell_table(*glyphs, BUILTIN_CODE_POINTS, BUILTIN_CELLS));
  // Taken before the move, since arguments are evaluated in no fixed order and `cells` could
  // already be null. Copies of the Font share the vector, so the pointer stays valid.
  const GlyphCell* data = cells->data();
  return Font(data, std::move(cells));
}

}  // namespace velumo
