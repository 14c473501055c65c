/*
 * Converts between UTF-8 and code page 932 through Cp932Conversion::convert_until_stuck, which
 * appends what it can and returns how many input bytes it got through. Towards Shift-JIS a stop
 * ends the work and is reported as the character found there; towards UTF-8 a stop becomes U+FFFD
 * and conversion resumes behind it. IconvDescriptor owns the iconv handle, and the value
 * iconv_open returns on failure also marks a moved-from object.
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

namespace {

// A second byte CP932 allows after a lead byte.
bool is_trail_byte(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

}  // namespace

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
  if (this != &other) {
    if (descriptor_ != NO_DESCRIPTOR) iconv_close(descriptor_);
    // Leaves `other` with nothing to close. Without the self-check above, a self-move would close
    // the handle and then keep it.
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
    // Drops the converted prefix, so a caller never takes half a text for the whole.
    result.bytes.clear();
    result.unconvertible = decode_utf8(utf8.substr(done));
  }
  return result;
}

ShiftJisToUtf8::ShiftJisToUtf8() : conversion_(Cp932Conversion::Direction::to_utf8) {}

std::string ShiftJisToUtf8::convert(std::string_view shift_jis) {
  std::string out;
  // A two-byte character often becomes three UTF-8 bytes, so 10 bytes reserve 15; the string still
  // grows if that is too little.
  out.reserve(shift_jis.size() + shift_jis.size() / 2);
  while (!shift_jis.empty()) {
    shift_jis.remove_prefix(conversion_.convert_until_stuck(shift_jis, out));
    if (shift_jis.empty()) break;
    const auto first = static_cast<unsigned char>(shift_jis[0]);
    // Decides how much one U+FFFD stands for: a lead byte before 0x0A is replaced alone and the
    // newline is converted on the next round. At least one byte goes each time, so the loop ends.
    const bool whole_pair = is_lead_byte(first) && shift_jis.size() >= 2 &&
                            is_trail_byte(static_cast<unsigned char>(shift_jis[1]));
    out += REPLACEMENT_CHARACTER;
    shift_jis.remove_prefix(whole_pair ? 2 : 1);
  }
  return out;
}

}  // namespace velumo
