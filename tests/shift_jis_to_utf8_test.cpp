// Shift-JIS back to UTF-8, as the reports written to a UTF-8 stream and the terminal's text have
// it.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <utility>

#include "services/text/shift_jis.hpp"
#include "support/byte_strings.hpp"

namespace velumo {
namespace {

using testing::hex;

// Whole sequences only: a lead byte C2..F4 followed by as many continuation bytes as it announces.
bool is_utf8(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(ShiftJisToUtf8, GivesUtf8AndAReplacementForWhatDoesNotConvert) {
  const std::string R = "\xEF\xBF\xBD";  // U+FFFD
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"HELLO\r\n", "HELLO\r\n"},
      {"\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本
      {"\xB1", "\xEF\xBD\xB1"},                          // ｱ
      {"\x5C\x7E", "\\~"},
      {"\x81\x60", "\xEF\xBD\x9E"},  // ～
      {"\x80", R},
      {"\xA0", R},
      {"\xFD\xFE\xFF", R + R + R},
      {"\x85\x40", R},  // a pair in Shift-JIS's shape with no character: one mark
      {"\x81\x20"
       "A",
       R + " A"},            // a lead byte before a blank: the blank survives
      {"ab\x81", "ab" + R},  // a lead byte at the end
      {"\x81\x0D\x0A", R + "\r\n"},
  };
  ShiftJisToUtf8 converter;
  for (const auto& [shift_jis, utf8] : cases) {
    EXPECT_EQ(hex(converter.convert(shift_jis)), hex(utf8)) << hex(shift_jis);
  }
}

TEST(ShiftJisToUtf8, AnyBytesAtAllGiveUtf8) {
  ShiftJisToUtf8 converter;
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    ASSERT_TRUE(is_utf8(converter.convert(one))) << hex(one);
    for (int second = 0; second < 256; ++second) {
      const std::string two = one + static_cast<char>(second);
      ASSERT_TRUE(is_utf8(converter.convert(two))) << hex(two);
    }
  }
  std::mt19937 random(12345);
  std::string noise(100000, '\0');
  for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
  EXPECT_TRUE(is_utf8(converter.convert(noise)));
}

}  // namespace
}  // namespace velumo
