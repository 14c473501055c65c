// Build-time tool: turns a Unifont-style .hex font and the single-byte character table into the
// program's built-in cell table, a C++ source file.
//
//   make_builtin_glyphs FONT.hex ank-unicode.tsv OUTPUT.cpp
//
// The output also keeps both code-point maps, so that a font loaded at run time is read through
// the maps the program was built with, without the table file and without iconv.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "generated_arrays.hpp"
#include "host/glyphs/code_points.hpp"
#include "host/glyphs/hex_glyphs.hpp"

namespace {

bool read_file(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_builtin_glyphs FONT.hex ank-unicode.tsv OUTPUT.cpp\n";
    return 2;
  }
  const char* const font_path = argv[1];
  const char* const table_path = argv[2];
  const char* const output_path = argv[3];

  velumo::CodePointMap map;
  std::string text;
  if (!read_file(table_path, text)) {
    std::cerr << table_path << ": cannot be read\n";
    return 1;
  }
  auto single = velumo::parse_ank_table(text);
  if (!single) {
    std::cerr << table_path << ": " << single.failure().message << '\n';
    return 1;
  }
  map.single = *single;
  auto double_byte = velumo::map_double_byte_codes();
  if (!double_byte) {
    std::cerr << double_byte.failure().message << '\n';
    return 1;
  }
  map.double_byte = *double_byte;
  if (!read_file(font_path, text)) {
    std::cerr << font_path << ": cannot be read\n";
    return 1;
  }
  const auto glyphs = velumo::parse_hex_glyphs(text, velumo::wanted_code_points(map));
  if (!glyphs) {
    std::cerr << font_path << ": " << glyphs.failure().message << '\n';
    return 1;
  }
  const auto cells = velumo::build_cell_table(*glyphs, map);

  std::ofstream out(output_path, std::ios::binary);
  out << "// Made by tools/make_builtin_glyphs.cpp from a .hex font and ank-unicode.tsv. Do not "
         "edit.\n"
         "#include \"host/glyphs/builtin_font.hpp\"\n"
         "#include \"host/glyphs/code_points.hpp\"\n\n"
         "namespace velumo {\n\n"
         "const CodePointMap BUILTIN_CODE_POINTS = {\n  {\n";
  write_values(out, map.single, "0x%04X", 8);
  out << "  },\n  {\n";
  write_values(out, map.double_byte, "0x%04X", 8);
  out << "  },\n};\n\n"
         "const GlyphCell BUILTIN_CELLS[CELL_TABLE_SIZE] = {\n";
  char byte[8];
  for (const auto& cell : cells) {
    out << "  {";
    for (const auto row : cell) {
      std::snprintf(byte, sizeof byte, "0x%02X,", row);
      out << byte;
    }
    out << "},\n";
  }
  out << "};\n\n}  // namespace velumo\n";
  out.close();
  if (!out) {
    std::cerr << output_path << ": cannot be written\n";
    std::remove(output_path);
    return 1;
  }
  return 0;
}
