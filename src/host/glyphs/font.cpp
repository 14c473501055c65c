#include "host/glyphs/font.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/glyphs/builtin_font.hpp"
#include "host/glyphs/code_points.hpp"
#include "host/glyphs/hex_glyphs.hpp"
#include "host/options.hpp"

namespace velumo {

namespace {

bool read_whole_file(const std::string& path, std::string& text, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    const int cause = errno;  // before anything else can change it
    error = "cannot open font file " + file_name_for_message(path) + ": " + std::strerror(cause);
    return false;
  }
  char block[65536];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const bool failed = std::ferror(file) != 0;
  const int cause = errno;
  std::fclose(file);
  if (failed) {
    error = "cannot read font file " + file_name_for_message(path) + ": " + std::strerror(cause);
    return false;
  }
  return true;
}

}  // namespace

const Font& Font::builtin() {
  static const Font font(BUILTIN_CELLS, nullptr);
  return font;
}

std::optional<Font> load_hex_font(const std::string& path, std::string& error) {
  std::string text;
  if (!read_whole_file(path, text, error)) return std::nullopt;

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
