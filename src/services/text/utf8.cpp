/*
 * Checks, decodes and encodes UTF-8 one character at a time. utf8_front holds the rules of
 * well-formedness; decode_utf8 and is_valid_utf8 both rely on the length it returns, so they agree
 * on what a character is. utf8_of goes the other way and checks nothing.
 */
#include "services/text/utf8.hpp"

namespace velumo {

Utf8Front utf8_front(std::string_view bytes) {
  // No bytes count as a character still to come, not as a malformed one.
  if (bytes.empty()) return {0, true};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return {1, false};
  std::size_t length = 0;
  // The second byte's narrower ranges are what shut out overlong forms, surrogates and code
  // points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return {0, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Bytes are checked in order, so a cut-short text is incomplete only while what is there could
    // still be completed: E3 81 is incomplete, but E0 80 is already malformed.
    if (i == bytes.size()) return {0, true};
    if (byte(i) < low || byte(i) > high) return {0, false};
    // The narrowed range holds for the second byte only; later ones may be any continuation byte.
    low = 0x80;
    high = 0xBF;
  }
  return {length, false};
}

char32_t decode_utf8(std::string_view bytes) {
  const std::size_t length = utf8_front(bytes).length;
  if (length == 0) return U'\uFFFD';
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (length == 1) return first;
  // The shift leaves the lead byte's payload bits: 0x0F for three bytes. E3 81 82 gives 0x3, then
  // 0xC1, then 0x3042.
  char32_t code_point = first & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return code_point;
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = utf8_front(bytes).length;
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

// U+00E9 takes the two-byte branch and gives C3 A9. A surrogate would come out as three bytes that
// is_valid_utf8 refuses, so callers must keep to the stated range.
std::string utf8_of(char32_t code_point) {
  std::string out;
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

}  // namespace velumo
