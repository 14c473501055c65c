/*
 * Converts text between UTF-8 and Shift-JIS and holds the UTF-8 parsing that goes with it.
 * utf8_front alone judges whether a character is well formed; decode_utf8 and is_valid_utf8 rely
 * on its length, where 0 means no whole character. Both converters run convert_until_stuck, which
 * appends to the output and returns how many input bytes it consumed. They differ at a stop:
 * towards Shift-JIS the whole result is given up, towards UTF-8 a replacement goes in and
 * conversion resumes.
 */
#include "services/text/shift_jis.hpp"

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "services/text/text.hpp"

namespace velumo {
namespace {

const iconv_t NO_DESCRIPTOR = reinterpret_cast<iconv_t>(-1);
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

// The second member tells input that merely ran out from input that is wrong: E3 81 gives {0,
// true}, E3 41 gives {0, false}.
Utf8Front utf8_front(std::string_view bytes) {
  if (bytes.empty()) return {0, true};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char first = byte(0);
  if (first < 0x80) return {1, false};
  std::size_t length = 0;
  // The second byte's narrower ranges are what shut out overlong forms, surrogates and code
  // points above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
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
    if (i == bytes.size()) return {0, true};
    if (byte(i) < low || byte(i) > high) return {0, false};
    // Only the second byte has a narrowed range; later ones may be anything from 0x80 to 0xBF.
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
  // The shift strips the length marker from the first byte. For E3 81 82 the mask is 0x0F, leaving
  // 3; the next two bytes make it 0xC1, then 0x3042.
  char32_t code_point = first & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return code_point;
}

namespace {

// A second byte CP932 allows after a lead byte.
bool is_trail_byte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = utf8_front(bytes).length;
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

// U+FF71 takes the three-byte branch and becomes EF BD B1.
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

IconvDescriptor::IconvDescriptor(const char* to_code, const char* from_code)
    : descriptor_(iconv_open(to_code, from_code)) {
  if (descriptor_ == NO_DESCRIPTOR) {
    throw std::runtime_error(std::string("iconv cannot convert from ") + from_code + " to " +
                             to_code);
  }
}

IconvDescriptor::~IconvDescriptor() {
  if (descriptor_ != NO_DESCRIPTOR) iconv_close(descriptor_);
}

IconvDescriptor::IconvDescriptor(IconvDescriptor&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, NO_DESCRIPTOR)) {}

IconvDescriptor& IconvDescriptor::operator=(IconvDescriptor&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep the closed handle.
  if (this != &other) {
    if (descriptor_ != NO_DESCRIPTOR) iconv_close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, NO_DESCRIPTOR);
  }
  return *this;
}

Utf8ToShiftJis::Utf8ToShiftJis() : conversion_(Cp932Conversion::Direction::from_utf8) {}

ShiftJisEncoding Utf8ToShiftJis::convert(std::string_view utf8) {
  ShiftJisEncoding result;
  result.bytes.reserve(utf8.size());
  const std::size_t done = conversion_.convert_until_stuck(utf8, result.bytes);
  if (done < utf8.size()) {
    // Bytes converted before the stop are dropped, so a caller never gets a truncated text.
    result.bytes.clear();
    // Malformed or cut-off UTF-8 is reported as U+FFFD, since decode_utf8 returns that when no
    // whole character is there.
    result.unconvertible = decode_utf8(utf8.substr(done));
  }
  return result;
}

ShiftJisToUtf8::ShiftJisToUtf8() : conversion_(Cp932Conversion::Direction::to_utf8) {}

std::string ShiftJisToUtf8::convert(std::string_view shift_jis) {
  std::string out;
  // A double-byte character usually becomes three bytes of UTF-8, hence half as much again; the
  // string still grows if that falls short.
  out.reserve(shift_jis.size() + shift_jis.size() / 2);
  while (!shift_jis.empty()) {
    shift_jis.remove_prefix(conversion_.convert_until_stuck(shift_jis, out));
    if (shift_jis.empty()) break;
    const auto first = static_cast<unsigned char>(shift_jis[0]);
    // An unconvertible pair yields one replacement. After 0x81 0x20 only the lead byte is
    // replaced, and the blank is converted on the next pass.
    const bool whole_pair = is_lead_byte(first) && shift_jis.size() >= 2 &&
                            is_trail_byte(static_cast<unsigned char>(shift_jis[1]));
    out += REPLACEMENT_CHARACTER;
    shift_jis.remove_prefix(whole_pair ? 2 : 1);
  }
  return out;
}

}  // namespace velumo
