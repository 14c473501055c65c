/*
 * Builds the two maps from screen codes to Unicode characters. The single-byte map comes from
 * tab-separated text that must give each of the 256 codes exactly once. The double-byte map comes
 * from asking iconv about every index of the cell table in turn. The two functions share no state,
 * and each hands back either a complete map or a Failure, never a partial map.
 */
#include "host/glyphs/code_points.hpp"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

namespace velumo {

namespace {

// The whole field must be digits: "12G" is refused because the conversion stops before the end,
// although value has by then become 0x12. A number too large for unsigned long is refused through
// ec.
bool parse_hex(std::string_view digits, unsigned long& value) {
  if (digits.empty()) return false;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return ec == std::errc{} && end == digits.data() + digits.size();
}

// Gives one field more than there are separators, so a trailing tab yields an empty last field.
// The fields are views into the caller's text and own nothing.
std::vector<std::string_view> split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto at = line.find(separator);
    fields.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

}  // namespace

Fallible<std::array<char32_t, 256>> parse_ank_table(std::string_view tsv) {
  std::array<char32_t, 256> single{};
  std::array<bool, 256> seen{};
  int line_number = 0;
  while (!tsv.empty()) {
    const auto end = tsv.find('\n');
    std::string_view line = tsv.substr(0, end);
    // A last line without a newline needs its own case: npos + 1 wraps to 0, nothing would be
    // removed and the loop would never end.
    tsv.remove_prefix(end == std::string_view::npos ? tsv.size() : end + 1);
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line_number == 1) continue;  // the first line names the columns

    const auto where = "line " + std::to_string(line_number) + ": ";
    const auto fields = split(line, '\t');
    unsigned long code = 0;
    // The field count is tested first because the later tests read fields[0], and the limit of
    // 0xFF keeps code a valid index into seen and single. Columns after the second are ignored.
    if (fields.size() < 2 || !fields[0].starts_with("0x") ||
        !parse_hex(fields[0].substr(2), code) || code > 0xFF) {
      return Failure{where + "expected a code 0x00..0xFF and a character"};
    }
    if (seen[code]) return Failure{where + "code " + std::string(fields[0]) + " appears twice"};
    seen[code] = true;

    unsigned long code_point = 0;
    // Only "-" can produce zero, since U+0000 is refused below; a zero in the map therefore always
    // means a blank.
    if (fields[1] == "-") {
      code_point = 0;
    } else if (!fields[1].starts_with("U+") || !parse_hex(fields[1].substr(2), code_point) ||
               code_point == 0 || code_point > 0x10FFFF) {
      return Failure{where + "expected U+XXXX or - for a character"};
    }
    single[code] = static_cast<char32_t>(code_point);
  }
  for (int code = 0; code < 256; ++code) {
    if (!seen[code]) return Failure{"code " + std::to_string(code) + " is missing"};
  }
  return single;
}

Fallible<std::array<char32_t, DOUBLE_BYTE_CODES>> map_double_byte_codes() {
  const iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    return Failure{std::string("iconv cannot convert from CP932: ") + std::strerror(errno)};
  }
  std::array<char32_t, DOUBLE_BYTE_CODES> double_byte{};
  for (int index = 0; index < DOUBLE_BYTE_CODES; ++index) {
    const auto code = double_byte_code(index);
    char in[2] = {static_cast<char>(code[0]), static_cast<char>(code[1])};
    // Room for two characters, so that a pair decoded as two separate ones leaves out_left at 0
    // instead of 4 and is told apart from a single character.
    unsigned char out[8] = {};
    char* in_at = in;
    char* out_at = reinterpret_cast<char*>(out);
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    // Puts the converter back in its initial state, so that a pair that failed cannot affect the
    // next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t converted = iconv(cd, &in_at, &in_left, &out_at, &out_left);
    // Exactly one character from both bytes; anything else means CP932 has no such code.
    if (converted == static_cast<std::size_t>(-1) || in_left != 0 || out_left != 4) {
      double_byte[index] = 0;
      continue;
    }
    // UTF-32LE puts the low byte first, so the value is assembled by shifts and does not depend on
    // the host's byte order.
    double_byte[index] = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }
  iconv_close(cd);
  return double_byte;
}

}  // namespace velumo
