// Build-time tool: writes glibc iconv's code page 932 as the tables of
// src/machine/services/text/cp932_tables.hpp, a C++ source file, for builds whose C library has no CP932.
//
//   make_cp932_tables OUTPUT.cpp
//
// Both directions are asked of iconv one character at a time, so the tables hold exactly what it
// does: every code point it encodes (several may share a code) and every code it decodes.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "generated_arrays.hpp"

namespace {

constexpr std::uint32_t LEAD_BYTE = 0xFFFF'FFFE;
constexpr std::uint32_t NO_CHARACTER = 0xFFFF'FFFF;
constexpr std::uint16_t NOTHING = 0xFFFF;
constexpr std::size_t FAILED = static_cast<std::size_t>(-1);

struct Result {
  bool converted = false;
  bool incomplete = false;
  std::string out;
};

Result convert(iconv_t descriptor, const std::string& input) {
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  std::string in_copy = input;
  char* in = in_copy.data();
  std::size_t in_left = in_copy.size();
  char buffer[16];
  char* out = buffer;
  std::size_t out_left = sizeof buffer;
  const std::size_t done = iconv(descriptor, &in, &in_left, &out, &out_left);
  Result result;
  result.incomplete = done == FAILED && errno == EINVAL;
  result.converted = done != FAILED && in_left == 0;
  result.out.assign(buffer, static_cast<std::size_t>(out - buffer));
  return result;
}

std::uint32_t utf32le(const std::string& bytes) {
  return static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8 |
         static_cast<std::uint8_t>(bytes[2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[3])) << 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_cp932_tables OUTPUT.cpp\n";
    return 2;
  }
  const iconv_t decode = iconv_open("UTF-32LE", "CP932");
  const iconv_t encode = iconv_open("CP932", "UTF-32LE");
  if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1)) {
    std::cerr << "make_cp932_tables: iconv has no CP932\n";
    return 1;
  }

  std::vector<std::uint32_t> single(256, NO_CHARACTER);
  std::vector<std::uint16_t> pairs(128 * 256, 0);
  for (int first = 0; first < 256; ++first) {
    const Result alone = convert(decode, std::string(1, static_cast<char>(first)));
    if (alone.converted && alone.out.size() == 4) {
      single[first] = utf32le(alone.out);
    } else if (alone.incomplete) {
      if (first < 0x80) {
        std::cerr << "make_cp932_tables: a lead byte below 0x80\n";
        return 1;
      }
      single[first] = LEAD_BYTE;
      for (int second = 0; second < 256; ++second) {
        const std::string pair{static_cast<char>(first), static_cast<char>(second)};
        const Result both = convert(decode, pair);
        if (!both.converted || both.out.size() != 4) continue;
        const std::uint32_t code_point = utf32le(both.out);
        if (code_point == 0 || code_point > 0xFFFF) {
          std::cerr << "make_cp932_tables: a pair outside the Basic Multilingual Plane\n";
          return 1;
        }
        pairs[(first - 0x80) * 256 + second] = static_cast<std::uint16_t>(code_point);
      }
    }
  }

  std::vector<std::uint32_t> characters;
  std::vector<std::uint16_t> codes;
  for (std::uint32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
    const std::string in{static_cast<char>(code_point & 0xFF),
                         static_cast<char>(code_point >> 8 & 0xFF),
                         static_cast<char>(code_point >> 16 & 0xFF), 0};
    const Result result = convert(encode, in);
    if (!result.converted || result.out.size() > 2) continue;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(result.out[i]); };
    characters.push_back(code_point);
    // Some characters (the tags) convert to nothing at all.
    if (result.out.empty()) {
      codes.push_back(NOTHING);
    } else {
      codes.push_back(result.out.size() == 1 ? byte(0)
                                             : static_cast<std::uint16_t>(byte(0) << 8 | byte(1)));
    }
  }
  iconv_close(decode);
  iconv_close(encode);

  std::ofstream out(argv[1], std::ios::binary);
  out << "// Made by tools/make_cp932_tables.cpp from this machine's iconv: do not edit.\n"
         "#include \"services/text/cp932_tables.hpp\"\n\n"
         "namespace velumo::cp932_tables {\n\n"
         "const std::uint32_t SINGLE_BYTES[256] = {\n";
  write_values(out, single, "0x%X", 8);
  out << "};\n\nconst std::uint16_t PAIRS[128][256] = {\n";
  for (int lead = 0; lead < 128; ++lead) {
    out << "  {\n";
    write_values(
        out,
        std::vector<std::uint16_t>(pairs.begin() + lead * 256, pairs.begin() + (lead + 1) * 256),
        "0x%X", 12);
    out << "  },\n";
  }
  out << "};\n\nconst std::size_t ENCODED_COUNT = " << characters.size()
      << ";\nconst std::uint32_t ENCODED_CHARACTERS[] = {\n";
  write_values(out, characters, "0x%X", 10);
  out << "};\nconst std::uint16_t ENCODED_CODES[] = {\n";
  write_values(out, codes, "0x%X", 10);
  out << "};\n\n}  // namespace velumo::cp932_tables\n";
  if (!out) {
    std::cerr << "make_cp932_tables: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
