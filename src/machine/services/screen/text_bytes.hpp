// What each byte of a text does when it is written into the text layer: most are characters of
// their own, a few are control codes, and a Shift-JIS lead byte starts a double-byte character.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "services/text/text.hpp"

namespace velumo {

enum class ByteKind : std::uint8_t { character, control, lead };

// Only these codes act; every other code below 32, and 127, is a character of its own.
constexpr bool is_control(int code) {
  return code == 7 || code == 9 || code == 10 || code == 11 || code == 12 || code == 13 ||
         (code >= 28 && code <= 31);
}

inline constexpr std::array<ByteKind, 256> BYTE_KINDS = [] {
  std::array<ByteKind, 256> kinds{};
  for (int code = 0; code < 256; ++code) {
    kinds[code] = is_control(code)                                ? ByteKind::control
                  : is_lead_byte(static_cast<std::uint8_t>(code)) ? ByteKind::lead
                                                                  : ByteKind::character;
  }
  return kinds;
}();

constexpr ByteKind kind_of(char byte) {
  return BYTE_KINDS[static_cast<std::uint8_t>(byte)];
}

namespace text_bytes_detail {

// Whether all eight bytes are printable ASCII (0x20..0x7F), all of which are characters of their
// own. The high bit of a byte below 0x20 survives the subtraction (any borrow it passes on only
// ever marks a word that has such a byte anyway); a byte from 0x80 up has it already.
inline bool eight_printable(const char* bytes) {
  static_assert([] {
    for (int code = 0x20; code < 0x80; ++code) {
      if (BYTE_KINDS[code] != ByteKind::character) return false;
    }
    return true;
  }());
  constexpr std::uint64_t ONES = 0x0101010101010101;
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;
  std::uint64_t eight;
  std::memcpy(&eight, bytes, sizeof eight);
  return ((((eight - 0x20 * ONES) & ~eight) | eight) & HIGH_BITS) == 0;
}

inline bool each_a_character(std::string_view bytes) {
  for (const char byte : bytes) {
    if (kind_of(byte) != ByteKind::character) return false;
  }
  return true;
}

}  // namespace text_bytes_detail

// Whether every byte is a character of its own: no control code, no lead byte. Nearly every text
// is plain ASCII, which is tested eight bytes at a time, the last eight overlapping the ones
// before where the length is not a multiple of eight; from a word with a byte below 0x20 or from
// 0x80 up on, the bytes are looked at one by one.
inline bool all_characters(std::string_view bytes) {
  using namespace text_bytes_detail;
  const std::size_t size = bytes.size();
  if (size < 8) return each_a_character(bytes);
  for (std::size_t i = 0; i + 8 < size; i += 8) {
    if (!eight_printable(bytes.data() + i)) return each_a_character(bytes.substr(i));
  }
  if (!eight_printable(bytes.data() + size - 8)) return each_a_character(bytes.substr(size - 8));
  return true;
}

}  // namespace velumo
