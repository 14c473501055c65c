// Windows' own code page 932 (MultiByteToWideChar and WideCharToMultiByte, through the Windows
// build's iconv) against the tables the program converts with, made from glibc's CP932: every code
// point one way, every byte and pair the other. They agree but for a few characters, listed here,
// which is why the Windows build converts by the tables: a message must make the same machine
// wherever it is given.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "services/text/shift_jis.hpp"

namespace velumo {
namespace {

constexpr std::size_t ICONV_FAILED = static_cast<std::size_t>(-1);

struct Outcome {
  std::size_t done;
  std::string out;
  bool operator==(const Outcome&) const = default;
};

Outcome by_windows(IconvDescriptor& descriptor, std::string_view input) {
  Outcome outcome{0, {}};
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char buffer[64];
  char* out = buffer;
  std::size_t out_left = sizeof buffer;
  (void)(iconv(descriptor.get(), &in, &in_left, &out, &out_left) == ICONV_FAILED);
  outcome.out.assign(buffer, static_cast<std::size_t>(out - buffer));
  outcome.done = input.size() - in_left;
  return outcome;
}

Outcome by_tables(Cp932Conversion& conversion, std::string_view input) {
  Outcome outcome{0, {}};
  outcome.done = conversion.convert_until_stuck(input, outcome.out);
  return outcome;
}

// Where the tables (glibc) and Windows part ways when encoding:
// - U+00A2 U+00A3 U+00A5 U+00AC U+2014 U+2016 U+203E U+2212 U+301C: glibc's one-way fallbacks
//   (U+00A5 to 0x5C, U+2014 to 0x815C, ...); Windows has no code for them but a best fit, which a
//   conversion that must not guess leaves out.
// - U+0080 and U+F8F0..U+F8F3: Windows' codes 0x80, 0xA0, 0xFD..0xFF; glibc has none.
// - U+E0000..U+E007F, the tag characters: glibc drops them (no bytes at all); Windows refuses.
std::vector<char32_t> encoding_differences() {
  std::vector<char32_t> differences = {0x80,   0xA2,   0xA3,   0xA5,   0xAC,   0x2014, 0x2016,
                                       0x203E, 0x2212, 0x301C, 0xF8F0, 0xF8F1, 0xF8F2, 0xF8F3};
  for (char32_t tag = 0xE0000; tag <= 0xE007F; ++tag) differences.push_back(tag);
  return differences;
}

TEST(WindowsCodePage932, EncodesEveryCodePointAsTheTablesButTheListedFew) {
  IconvDescriptor windows("CP932", "UTF-8");
  Cp932Conversion tables(Cp932Conversion::Direction::from_utf8);
  std::vector<char32_t> differences;
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
    // Between two letters, so that a stop in the middle shows too.
    const std::string text = "A" + utf8_of(code_point) + "Z";
    if (by_windows(windows, text) != by_tables(tables, text)) differences.push_back(code_point);
  }
  EXPECT_EQ(differences, encoding_differences());
}

TEST(WindowsCodePage932, DecodesEveryByteAndPairAsTheTablesButTheByte0x80) {
  IconvDescriptor windows("UTF-8", "CP932");
  Cp932Conversion tables(Cp932Conversion::Direction::to_utf8);
  const Outcome lone_0x80{1, "\xC2\x80"};  // Windows' U+0080; the tables have no character
  int compared = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      std::string text{static_cast<char>(first)};
      if (second >= 0) text += static_cast<char>(second);
      text += 'Z';
      const Outcome windows_outcome = by_windows(windows, text);
      const Outcome tables_outcome = by_tables(tables, text);
      ++compared;
      if (windows_outcome == tables_outcome) continue;
      // Only where the tables stop at a 0x80 that Windows reads as U+0080.
      const std::size_t at = tables_outcome.done;
      ASSERT_LT(at, text.size()) << std::hex << first << ' ' << second;
      EXPECT_EQ(static_cast<unsigned char>(text[at]), 0x80) << std::hex << first << ' ' << second;
      EXPECT_EQ(by_windows(windows, text.substr(at, 1)), lone_0x80);
    }
  }
  EXPECT_EQ(compared, 256 * 257);
}

}  // namespace
}  // namespace velumo
