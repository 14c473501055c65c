// Texts: byte strings of 0 to 32767 bytes, Shift-JIS where they hold Japanese.
//
// Lengths and positions count bytes (positions from 1); a double-byte character takes two.
// A text variable owns its bytes: assignment copies, so overwriting one never shows in another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/numbers/single.hpp"

namespace velumo {

using Text = std::string;

inline constexpr std::size_t TEXT_MAX_LENGTH = 32767;
inline constexpr std::size_t COMMAND_TAIL_MAX_LENGTH = 126;

// A Shift-JIS lead byte: it and the byte after it form one double-byte character.
constexpr bool is_lead_byte(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The command tail as the program sees it: leading blanks gone, a..z upper-cased outside
// double-byte characters, cut at the first carriage return or zero byte.
Text command_tail(std::string_view raw_tail);

Text left_text(const Text& t, std::int16_t n);
Text right_text(const Text& t, std::int16_t n);
void overwrite_text(Text& v, std::int16_t start, std::int16_t n, const Text& s);
// Takes views, and is inline, because the message phase compares the key text with literals on
// every pass: a text made for each literal and a call for each comparison would cost more than
// the comparison.
inline Ordering compare_texts(std::string_view a, std::string_view b) {
  // The comparison of chars goes through char_traits<char>, which compares them as unsigned bytes.
  const int order = a.compare(b);
  return order < 0 ? Ordering::less : order > 0 ? Ordering::greater : Ordering::equal;
}
double text_value(const Text& t);

}  // namespace velumo
