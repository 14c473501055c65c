// Shift-JIS as the host's text meets it: UTF-8 in, Shift-JIS (code page 932) for the machine, and
// back to UTF-8 for what the machine writes to a redirected standard output.
//
// Both directions are glibc iconv's CP932 and add no mappings of their own: single bytes 0x5C and
// 0x7E are the ASCII backslash and tilde, as CP932 has them.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

// The conversions take and give UTF-8: its helpers come along for every user of them.
#include "services/text/utf8.hpp"

namespace velumo {

// One open iconv conversion; closed when it goes.
class IconvDescriptor {
 public:
  // Throws std::runtime_error when iconv has no such conversion.
  IconvDescriptor(const char* to_code, const char* from_code);
  ~IconvDescriptor();
  IconvDescriptor(IconvDescriptor&& other) noexcept;
  IconvDescriptor& operator=(IconvDescriptor&& other) noexcept;
  IconvDescriptor(const IconvDescriptor&) = delete;
  IconvDescriptor& operator=(const IconvDescriptor&) = delete;

  iconv_t get() const { return descriptor_; }

 private:
  iconv_t descriptor_;
};

// Code page 932 one way, a text at a time: through iconv, or through tables made from the build
// machine's iconv where the C library has no CP932 of its own (the web build). One of
// cp932_iconv.cpp and cp932_tables.cpp is built into the program.
class Cp932Conversion {
 public:
  enum class Direction { from_utf8, to_utf8 };
  // Throws std::runtime_error when there is no such conversion.
  explicit Cp932Conversion(Direction direction);
  // Appends what `input` converts to and returns how many of its bytes lie before the first
  // character that cannot be converted (or an incomplete one at the end): its size when all did.
  std::size_t convert_until_stuck(std::string_view input, std::string& out);

 private:
  Direction direction_;
  std::optional<IconvDescriptor> descriptor_;  // where iconv converts
};

// What became of a UTF-8 text on its way to Shift-JIS: all of it, or the character that stopped it.
struct ShiftJisEncoding {
  std::string bytes;                      // the whole text, when every character converted
  std::optional<char32_t> unconvertible;  // else the first character CP932 has no code for
};

// UTF-8 to Shift-JIS, keeping its descriptor for many texts in a row.
class Utf8ToShiftJis {
 public:
  Utf8ToShiftJis();
  // The text must be valid UTF-8 (is_valid_utf8): a malformed sequence is reported as the
  // unconvertible character U+FFFD.
  ShiftJisEncoding convert(std::string_view utf8);

 private:
  Cp932Conversion conversion_;
};

// Shift-JIS to UTF-8 for reports: it never fails. A double-byte character CP932 has no code for,
// a lead byte without a proper second byte and a single byte with no character each become
// U+FFFD; a byte after a bad lead byte is read afresh, so ASCII after it survives.
class ShiftJisToUtf8 {
 public:
  ShiftJisToUtf8();
  std::string convert(std::string_view shift_jis);

 private:
  Cp932Conversion conversion_;
};

}  // namespace velumo
