// Code page 932 through tables made from glibc's iconv (services/text/cp932_tables.hpp), for C
// libraries whose iconv has no CP932 (the web build). Converts as convert_until_stuck does through
// glibc: a character at a time, stopping at the first that cannot be converted.
#include "services/text/cp932_tables.hpp"

#include <algorithm>

#include "services/text/shift_jis.hpp"

namespace velumo {

namespace {

using namespace cp932_tables;

// The code CP932 has for `code_point`, if any.
std::optional<std::uint16_t> encoded(char32_t code_point) {
  const std::uint32_t* end = ENCODED_CHARACTERS + ENCODED_COUNT;
  const std::uint32_t* at = std::lower_bound(ENCODED_CHARACTERS, end, code_point);
  if (at == end || *at != code_point) return std::nullopt;
  return ENCODED_CODES[at - ENCODED_CHARACTERS];
}

std::size_t encode_until_stuck(std::string_view input, std::string& out) {
  std::size_t done = 0;
  while (done < input.size()) {
    const std::string_view rest = input.substr(done);
    const Utf8Front front = utf8_front(rest);
    if (front.length == 0) break;
    const std::optional<std::uint16_t> code = encoded(decode_utf8(rest));
    if (!code) break;
    if (*code != NOTHING) {
      if (*code > 0xFF) out += static_cast<char>(*code >> 8);
      out += static_cast<char>(*code & 0xFF);
    }
    done += front.length;
  }
  return done;
}

std::size_t decode_until_stuck(std::string_view input, std::string& out) {
  std::size_t done = 0;
  while (done < input.size()) {
    const auto first = static_cast<unsigned char>(input[done]);
    const std::uint32_t single = SINGLE_BYTES[first];
    if (single == NO_CHARACTER) break;
    if (single != LEAD_BYTE) {
      out += utf8_of(single);
      done += 1;
      continue;
    }
    if (done + 1 == input.size()) break;
    const auto second = static_cast<unsigned char>(input[done + 1]);
    const std::uint16_t code_point = PAIRS[first - 0x80][second];
    if (code_point == 0) break;
    out += utf8_of(code_point);
    done += 2;
  }
  return done;
}

}  // namespace

Cp932Conversion::Cp932Conversion(Direction direction) : direction_(direction) {}

std::size_t Cp932Conversion::convert_until_stuck(std::string_view input, std::string& out) {
  return direction_ == Direction::from_utf8 ? encode_until_stuck(input, out)
                                            : decode_until_stuck(input, out);
}

}  // namespace velumo
