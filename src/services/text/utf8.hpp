// UTF-8, the host's text: the one place that knows how its characters are made of bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velumo {

// True when the bytes are well-formed UTF-8: shortest forms only, no surrogates, nothing above
// U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// What stands at the front of `bytes`: a whole UTF-8 character (length > 0), the start of one
// that is cut short (incomplete), or no character at all (length 0, not incomplete).
struct Utf8Front {
  std::size_t length = 0;
  bool incomplete = false;
};
Utf8Front utf8_front(std::string_view bytes);

// The code point of the UTF-8 character at the front of `bytes`; U+FFFD where none stands there.
char32_t decode_utf8(std::string_view bytes);

// The UTF-8 form of one code point (at most U+10FFFF, not a surrogate).
std::string utf8_of(char32_t code_point);

// Whether `c` continues a UTF-8 sequence rather than starting one.
inline bool is_continuation_byte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace velumo
