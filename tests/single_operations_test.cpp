// The single-precision operations against independent conformance vectors, and the edge cases
// that the number rules single out.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/run_time_error.hpp"
#include "services/numbers/single.hpp"

namespace velumo {
namespace {

// Results in the notation of the vector files: upper-case hex bit patterns for singles, decimal
// for integers, ERRn for a run-time error raised by the numbers service.
std::string shown(Single x) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", bits_of(x));
  return text;
}
std::string shown(std::int32_t n) {
  return std::to_string(n);
}
std::string shown(std::int16_t n) {
  return std::to_string(n);
}

template <typename Operation>
std::string outcome(Operation operation) {
  try {
    return shown(operation());
  } catch (const ProgramEnd& end) {
    std::string text = "ERR" + std::to_string(end.error_number);
    if (end.site.segment != sites::numbers.segment || end.site.offset != sites::numbers.offset) {
      text += " at a site other than the numbers service";
    }
    return text;
  }
}

Single single_from_hex(const std::string& hex) {
  return single_from_bits(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
}
double double_from_hex(const std::string& hex) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(hex, nullptr, 16)));
}

using Fields = std::vector<std::string>;

// Runs every line of a vector file: the first `inputs` fields go to `run`, whose outcome must
// equal the field at `expected_column`.
void check_vectors(const std::string& file, std::size_t inputs, std::size_t expected_column,
                   const std::function<std::string(const Fields&)>& run) {
  const std::string path = std::string(VELUMO_TEST_DATA) + "/single/" + file;
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path;

  constexpr int SHOWN_FAILURES = 8;
  int cases = 0;
  int failures = 0;
  std::ostringstream report;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields_of(line);
    Fields fields;
    for (std::string field; fields_of >> field;) fields.push_back(field);
    if (fields.empty()) continue;
    ASSERT_GT(fields.size(), expected_column) << file << ": malformed line: " << line;
    ++cases;
    const Fields operands(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(inputs));
    const std::string got = run(operands);
    if (got == fields[expected_column]) continue;
    if (++failures <= SHOWN_FAILURES) {
      report << "\n  ";
      for (const auto& operand : operands) report << operand << ' ';
      report << "-> " << got << ", expected " << fields[expected_column];
    }
  }
  ASSERT_GT(cases, 0) << path << " holds no cases";
  EXPECT_EQ(failures, 0) << failures << " of " << cases << " cases of " << file << " fail"
                         << report.str();
}

TEST(SingleVectors, Add) {
  check_vectors("add.txt", 2, 2, [](const Fields& f) {
    return outcome([&] { return add_single(single_from_hex(f[0]), single_from_hex(f[1])); });
  });
}

TEST(SingleVectors, Multiply) {
  check_vectors("mul.txt", 2, 2, [](const Fields& f) {
    return outcome([&] { return multiply_single(single_from_hex(f[0]), single_from_hex(f[1])); });
  });
}

TEST(SingleVectors, Narrow) {
  check_vectors("narrow.txt", 1, 1, [](const Fields& f) {
    return outcome([&] { return narrow_to_single(double_from_hex(f[0])); });
  });
}

TEST(SingleVectors, Floor) {
  check_vectors("floor.txt", 1, 1, [](const Fields& f) {
    return outcome([&] { return floor_single(single_from_hex(f[0])); });
  });
}

TEST(SingleVectors, RoundToInt32) {
  check_vectors("round.txt", 1, 1, [](const Fields& f) {
    return outcome([&] { return round_to_int32(single_from_hex(f[0])); });
  });
}

TEST(SingleVectors, RoundToInt16) {
  check_vectors("round.txt", 1, 2, [](const Fields& f) {
    return outcome([&] { return round_to_int16(single_from_hex(f[0])); });
  });
}

TEST(SingleEdgeCases, FloorIsExactAtTheEdgeOfTheFractions) {
  const struct {
    float x;
    float floor;
  } cases[] = {
      {8388607.5f, 8388607.0f},    // the last singles with a fraction
      {-8388607.5f, -8388608.0f},  //
      {0.99999994f, 0.0f},         // the largest value below 1
      {-0.5f, -1.0f},              //
      {-2.0f, -2.0f},              // negative and whole: no step down
      {-1e-30f, -1.0f},            // cut to zero, then stepped down
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(floor_single(Single{c.x})), shown(Single{c.floor})) << "floor of " << c.x;
  }
}

TEST(SingleEdgeCases, IntegerConversionsTieToEvenAndCheckTheirRange) {
  const struct {
    float x;
    std::string int16;
    std::string int32;
  } cases[] = {
      {0.5f, "0", "0"},
      {1.5f, "2", "2"},
      {2.5f, "2", "2"},
      {3.5f, "4", "4"},
      {-2.5f, "-2", "-2"},
      {-3.5f, "-4", "-4"},
      {-32768.5f, "-32768", "-32768"},
      {32767.5f, "ERR6", "32768"},
      {-32769.5f, "ERR6", "-32770"},
      {-32768.75f, "ERR6", "-32769"},
      {8388609.0f, "ERR6", "8388609"},  // whole from 2^23 on: nothing left to round
      {0x1.fffffep30f, "ERR6", "2147483520"},
      {-0x1p31f, "ERR6", "-2147483648"},
      {-0x1.000002p31f, "ERR6", "ERR6"},
      {0x1p31f, "ERR6", "ERR6"},
      {1e10f, "ERR6", "ERR6"},
  };
  for (const auto& c : cases) {
    const Single x{c.x};
    EXPECT_EQ(outcome([&] { return round_to_int16(x); }), c.int16) << "int16 of " << c.x;
    EXPECT_EQ(outcome([&] { return round_to_int32(x); }), c.int32) << "int32 of " << c.x;
  }
}

// Where the processor's own conversion rounds, the portable rounding by sums is compiled but not
// used; both must give the same whole number over the whole int32 range.
TEST(SingleEdgeCases, RoundingBySumsAgreesWithTheProcessorsConversion) {
  std::vector<float> values = {0.0f,    0.5f,           -0.5f,          1.5f,
                               -1.5f,   0x1.fffffep22f, 0x1p23f - 0.5f, -0x1p23f + 0.5f,
                               0x1p23f, 0x1.fffffep30f, -0x1p31f};
  std::uint32_t state = 12345;
  for (int i = 0; i < 100000; ++i) {
    state = state * 1664525u + 1013904223u;
    // Random bit patterns with the exponent kept below 2^31: every sign, scale and fraction.
    const std::uint32_t exponent = (state >> 8) % (127 + 31);
    values.push_back(std::bit_cast<float>((state & 0x807FFFFFu) | exponent << 23));
  }
  for (const float x : values) {
    EXPECT_EQ(single_detail::nearest_int_by_sum(x), single_detail::nearest_int(x)) << x;
  }
}

TEST(SingleEdgeCases, NarrowRoundsOnceAndStopsAtTheTopOfTheRange) {
  const double top = 0x1p128 - 0x1p103;  // halfway between the largest single and 2^128
  const struct {
    double d;
    std::string expected;
  } cases[] = {
      {1.0 + 0x1p-24, shown(Single{1.0f})},                 // a tie, down to even
      {1.0 + 3 * 0x1p-24, shown(Single{1.0f + 0x1p-22f})},  // a tie, up to even
      {0.1, "3DCCCCCD"},
      {std::nextafter(top, 0.0), shown(Single{std::numeric_limits<float>::max()})},
      {top, "ERR6"},
      {-top, "ERR6"},
      {std::numeric_limits<double>::infinity(), "ERR6"},
      {std::numeric_limits<double>::quiet_NaN(), "ERR6"},
      {-0.0, "00000000"},
      {-0x1p-140, "00000000"},  // below the normal range
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome([&] { return narrow_to_single(c.d); }), c.expected) << "narrow of " << c.d;
  }
}

TEST(SingleEdgeCases, EveryZeroResultIsPositive) {
  const float tiny = 0x1p-100f;
  const struct {
    const char* what;
    Single result;
  } cases[] = {
      {"-3 x +0", multiply_single(Single{-3.0f}, Single{0.0f})},
      {"+0 x -3", multiply_single(Single{0.0f}, Single{-3.0f})},
      {"-2^-100 x 2^-100", multiply_single(Single{-tiny}, Single{tiny})},
      {"2.5 + -2.5", add_single(Single{2.5f}, Single{-2.5f})},
      {"-2.5 + 2.5", add_single(Single{-2.5f}, Single{2.5f})},
      {"floor(0.25)", floor_single(Single{0.25f})},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.result), "00000000") << c.what;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(widen_to_double(single_from_bits(0x80000000))), 0u);
}

TEST(SingleEdgeCases, CompareIsExact) {
  const struct {
    float a;
    float b;
    Ordering expected;
  } cases[] = {
      {0.0f, -0.0f, Ordering::equal},
      {4.9999995f, 5.0f, Ordering::less},
      {5.0f, 4.9999995f, Ordering::greater},
      {-1.0f, 0.0f, Ordering::less},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_single(Single{c.a}, Single{c.b}), c.expected) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace velumo
