// The CP932 tables the web build converts with hold exactly what this machine's iconv does: every
// code point one way, every byte and pair the other, and texts that stop at a character.
//
// Built on its own, with the tables in place of iconv in the conversions, as in the web build.
#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>

#include "services/text/shift_jis.hpp"

namespace velumo {
namespace {

constexpr std::size_t ICONV_FAILED = static_cast<std::size_t>(-1);

// What convert_until_stuck makes through iconv itself.
std::size_t iconv_until_stuck(IconvDescriptor& descriptor, std::string_view input,
                              std::string& out) {
  iconv(descriptor.get(), nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* buffer_end = buffer;
    std::size_t buffer_left = sizeof buffer;
    const std::size_t converted = iconv(descriptor.get(), &in, &in_left, &buffer_end, &buffer_left);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(buffer_end - buffer));
    if (converted == ICONV_FAILED && error != E2BIG) break;
  }
  return input.size() - in_left;
}

struct Outcome {
  std::size_t done;
  std::string out;
  bool operator==(const Outcome&) const = default;
};

class Cp932Tables : public testing::Test {
 protected:
  Outcome by_tables(Cp932Conversion& conversion, std::string_view input) {
    Outcome outcome{0, {}};
    outcome.done = conversion.convert_until_stuck(input, outcome.out);
    return outcome;
  }
  Outcome by_iconv(IconvDescriptor& descriptor, std::string_view input) {
    Outcome outcome{0, {}};
    outcome.done = iconv_until_stuck(descriptor, input, outcome.out);
    return outcome;
  }

  Cp932Conversion tables_from_utf8{Cp932Conversion::Direction::from_utf8};
  Cp932Conversion tables_to_utf8{Cp932Conversion::Direction::to_utf8};
  IconvDescriptor iconv_from_utf8{"CP932", "UTF-8"};
  IconvDescriptor iconv_to_utf8{"UTF-8", "CP932"};
};

TEST_F(Cp932Tables, EncodeEveryCodePointAsIconvDoes) {
  int differences = 0;
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
    // Between two letters, so that a stop in the middle shows too.
    const std::string text = "A" + utf8_of(code_point) + "Z";
    if (by_tables(tables_from_utf8, text) != by_iconv(iconv_from_utf8, text) && ++differences < 5) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(code_point);
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(Cp932Tables, DecodeEveryByteAndPairAsIconvDoes) {
  int differences = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      std::string text{static_cast<char>(first)};
      if (second >= 0) text += static_cast<char>(second);
      text += 'Z';
      if (by_tables(tables_to_utf8, text) != by_iconv(iconv_to_utf8, text) && ++differences < 5) {
        ADD_FAILURE() << std::hex << first << ' ' << second;
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST_F(Cp932Tables, WholeTextsConvertAsThroughIconv) {
  std::mt19937 random(932);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(static_cast<std::size_t>(byte(random) % 40), '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    ASSERT_EQ(by_tables(tables_to_utf8, bytes), by_iconv(iconv_to_utf8, bytes));
    // Back again, whatever of it decoded: valid UTF-8 with what CP932 has and what it lacks.
    std::string decoded = ShiftJisToUtf8().convert(bytes) + "\xE2\x82\xAC\xE3\x81\x82";
    ASSERT_EQ(by_tables(tables_from_utf8, decoded), by_iconv(iconv_from_utf8, decoded));
  }
}

}  // namespace
}  // namespace velumo
