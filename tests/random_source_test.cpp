// The random source and the clock: the exact sequences the display program's pictures follow from.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "services/numbers/clock.hpp"
#include "services/numbers/random_source.hpp"
#include "services/numbers/single.hpp"
#include "support/test_platform.hpp"

namespace velumo {
namespace {

using testing::TestPlatform;

TEST(RandomSource, DrawsFromKnownStates) {
  const struct {
    std::uint32_t state;
    double draw;
    std::uint32_t next_state;
  } cases[] = {
      {0, 0.7641412615776062, 12820163},
      {RandomSource{}.random_state, 0.7055475115776062, 11837123},  // the start state, unreseeded
  };
  for (const auto& c : cases) {
    TestPlatform platform;
    RandomSource source{c.state, &platform};
    EXPECT_EQ(widen_to_double(random_unit(source)), c.draw) << "from state " << c.state;
    EXPECT_EQ(source.random_state, c.next_state) << "from state " << c.state;
    EXPECT_EQ(platform.operations(Cost::random_draw), 1u);
  }
  EXPECT_EQ(RandomSource{}.random_state, 327680u);
}

TEST(RandomSource, ReseedFromTheClockFollowsTheWorkedExample) {
  TestPlatform platform;
  platform.clock_readings = {{12, 0, 0, 50}};
  Clock clock{&platform};
  RandomSource source{};
  source.platform = &platform;

  EXPECT_EQ(std::bit_cast<std::uint64_t>(widen_to_double(Single{43200.5f})), 0x40E5181000000000u);
  reseed_from_clock(source, clock);
  EXPECT_EQ(platform.operations(Cost::clock_reading), 1u);
  EXPECT_EQ(source.random_state, 0x58F500u);

  const struct {
    double draw;
    std::uint32_t state;
  } draws[] = {
      {0.7998010516166687, 13418435},
      {0.016288399696350098, 273274},
      {0.8340504765510559, 13993045},
  };
  for (const auto& d : draws) {
    EXPECT_EQ(widen_to_double(random_unit(source)), d.draw);
    EXPECT_EQ(source.random_state, d.state);
  }
}

TEST(RandomSource, ReseedAtMidnightKeepsOnlyTheLowByte) {
  TestPlatform platform;
  platform.clock_readings = {{0, 0, 0, 0}};
  Clock clock{&platform};
  RandomSource source{0xABCDEF, nullptr};
  reseed_from_clock(source, clock);
  EXPECT_EQ(source.random_state, 0xEFu);
}

TEST(RandomSource, ClockSecondsRoundsTheReadingOnce) {
  const struct {
    TimeOfDay reading;
    std::uint32_t bits;
  } cases[] = {
      {{0, 0, 0, 1}, 0x3C23D70A},  // 0.0099999998
      {{23, 59, 59, 99}, bits_of(Single{86399.9921875f})},
      {{12, 0, 0, 50}, bits_of(Single{43200.5f})},
      {{0, 0, 0, 0}, 0x00000000},
  };
  TestPlatform platform;
  for (const auto& c : cases) platform.clock_readings.push_back(c.reading);
  Clock clock{&platform};
  for (const auto& c : cases) {
    EXPECT_EQ(bits_of(clock_seconds(clock)), c.bits)
        << c.reading.hours << ':' << c.reading.minutes << ':' << c.reading.seconds << '.'
        << c.reading.hundredths;
  }
}

// Every range the display program draws from stays below its excluded upper bound, even for the
// largest draw, because each step rounds to a single on its own.
TEST(RandomSource, LargestDrawStaysInsideEveryRange) {
  std::uint32_t state = 0xC4C4EC;  // the state before the last one, 2^24 - 1
  const Single largest = next_random_unit(state);
  ASSERT_EQ(largest.value, 1.0f - 0x1p-24f);

  const struct {
    float factor;
    bool plus_one;
    float floor;
  } cases[] = {
      {397, false, 396}, {637, false, 636}, {23, true, 23}, {60, true, 60},
      {15, false, 14},   {7, false, 6},     {15, true, 15}, {7, true, 7},
  };
  for (const auto& c : cases) {
    Single value = multiply_single(largest, Single{c.factor});
    if (c.plus_one) value = add_single(value, Single{1.0f});
    EXPECT_EQ(floor_single(value).value, c.floor)
        << "floor(draw x " << c.factor << (c.plus_one ? " + 1)" : ")");
  }
}

// One pass over the whole period: the generator must come back to its first state after exactly
// 2^24 steps and not before, which means it visits every state once; on the way, every possible
// draw is seen once, so the restart chances can be counted exactly.
TEST(RandomSource, FullPeriodVisitsEveryStateAndGivesTheExactOdds) {
  constexpr std::uint32_t PERIOD = RandomSource::STATE_MASK + 1;
  const Single one{1.0f};
  const Single odds_35000{35000.0f};
  const Single odds_5000{5000.0f};

  std::uint32_t state = 0;
  std::uint32_t early_return = 0;
  int below_35000 = 0;
  int below_5000 = 0;
  for (std::uint32_t step = 1; step <= PERIOD; ++step) {
    const Single draw = next_random_unit(state);
    if (compare_single(multiply_single(draw, odds_35000), one) == Ordering::less) ++below_35000;
    if (compare_single(multiply_single(draw, odds_5000), one) == Ordering::less) ++below_5000;
    if (state == 0 && step < PERIOD && early_return == 0) early_return = step;
  }
  EXPECT_EQ(early_return, 0u) << "state 0 came back after " << early_return << " steps";
  EXPECT_EQ(state, 0u);
  EXPECT_EQ(below_35000, 480);
  EXPECT_EQ(below_5000, 3356);
}

}  // namespace
}  // namespace velumo
