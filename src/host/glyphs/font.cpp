#include "host/glyphs/font.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/command_line/error_text.hpp"
#include "host/glyphs/builtin_font.hpp"
#include "host/glyphs/code_points.hpp"
#include "host/glyphs/font_file.hpp"
#include "host/glyphs/hex_glyphs.hpp"

namespace velumo {

const Font& Font::builtin() {
  static const Font font(BUILTIN_CELLS, nullptr);
  return font;
}

std::optional<Font> load_hex_font(const std::string& path, std::string& error) {
  std::string text;
  if (!read_font_file(path, text, error)) return std::nullopt;

  HexGlyphs glyphs;
  const std::string problem =
      parse_hex_glyphs(text, wanted_code_points(BUILTIN_CODE_POINTS), glyphs);
  if (!problem.empty()) {
    error = "font file " + file_name_for_message(path) + ": " + problem;
    return std::nullopt;
  }
  if (glyphs.empty()) {
    error = "font file " + file_name_for_message(path) +
            " has no glyph for any character of the text screen";
    return std::nullopt;
  }
  auto cells = std::make_shared<const std::vector<GlyphCell>>(
      build_cell_table(glyphs, BUILTIN_CODE_POINTS, BUILTIN_CELLS));
  const GlyphCell* data = cells->data();
  return Font(data, std::move(cells));
}

}  // namespace velumo
