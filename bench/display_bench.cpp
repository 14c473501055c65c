// One pass of each of the display program's loops, run by the program itself, next to the bare
// work of that pass written as a tight loop: the ratio is what the services add.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "bench_platform.hpp"
#include "display/display_state.hpp"
#include "processor_counters.hpp"
#include "services/numbers/random_source.hpp"
#include "services/screen/text_layer.hpp"

namespace velumo::bench {

namespace {

// Passes per batch: the throw that ends a batch and the call that starts it cost a few
// microseconds, which spread over this many passes stay far below a nanosecond each.
constexpr std::uint64_t BATCH = 100'000;

// The raw command tail whose message, after start-up, is exactly `length` bytes long: with a
// preset token, the token's two blanks count.
std::string raw_tail(const std::string& preset, std::size_t length) {
  static const std::string WORDS = "HELLO, WORLD! THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG. ";
  std::string tail = " " + preset;
  if (!preset.empty()) tail += ' ';
  while (tail.size() < length + 1) tail += WORDS[(tail.size() - 1) % WORDS.size()];
  tail.resize(length + 1);
  return tail;
}

void scatter_pass(benchmark::State& state) {
  BenchMachine bench("");
  bench.scatter_until_done();
  // Beyond every top a draw can give (0..396): the phase never ends, and each pass does what
  // every pass but the last does in a real run.
  bench.display.settings.scatter_limit = Single{1000};
  const ProcessorCounters counters(state);
  while (state.KeepRunningBatch(BATCH)) bench.scatter_passes(BATCH);
  benchmark::DoNotOptimize(bench.machine->screen.plane.pixels.data());
}
BENCHMARK(scatter_pass);

// `row`, `column`: where the cycle put the message (and the star, which starts there).
void message_pass(benchmark::State& state, const std::string& preset, std::size_t length, int row,
                  int column) {
  BenchMachine bench(raw_tail(preset, length));
  if (bench.display.message_text.size() != length) {
    state.SkipWithError("the message is not of the length asked for");
    return;
  }
  bench.scatter_until_done();
  bench.display.message_row = bench.display.star_row = Single{static_cast<float>(row)};
  bench.display.message_column = bench.display.star_column = Single{static_cast<float>(column)};
  if (length > TEXT_COLUMNS) {
    // One pass, to see that the message wrapped and that the line end after it scrolled: its
    // start is one row higher than where it was written.
    bench.message_passes(1);
    const TextCell& start = bench.machine->screen.text.cell(row - 1, column);
    if (start.code != static_cast<std::uint8_t>(bench.display.message_text[0])) {
      state.SkipWithError("the message did not wrap and scroll");
      return;
    }
  }
  const ProcessorCounters counters(state);
  while (state.KeepRunningBatch(BATCH)) bench.message_passes(BATCH);
}
// Short messages sit where they fit on their row; the longest one starts on row 23 and so wraps
// onto row 24 and scrolls the screen on every pass.
BENCHMARK_CAPTURE(message_pass, default_5_bytes, "", 5, 12, 21);
BENCHMARK_CAPTURE(message_pass, default_20_bytes, "", 20, 12, 21);
BENCHMARK_CAPTURE(message_pass, default_40_bytes, "", 40, 12, 21);
BENCHMARK_CAPTURE(message_pass, default_125_bytes, "", 125, 23, 1);
BENCHMARK_CAPTURE(message_pass, preset_3_5_bytes, "@3", 5, 12, 21);
BENCHMARK_CAPTURE(message_pass, preset_3_20_bytes, "@3", 20, 12, 21);
BENCHMARK_CAPTURE(message_pass, preset_3_40_bytes, "@3", 40, 12, 21);
BENCHMARK_CAPTURE(message_pass, preset_3_125_bytes, "@3", 125, 23, 1);

// The bare work of the passes, as a tight loop over the same data: each draw with its float
// steps, each store, no checks, no calls, no timeline.

struct BareRandom {
  std::uint32_t state = RandomSource::START_STATE;
  float unit() {
    state = (state * RandomSource::MULTIPLIER + RandomSource::INCREMENT) & RandomSource::STATE_MASK;
    return static_cast<float>(state) * 0x1p-24f;
  }
};

// Every value here is positive, so a cut toward zero is the floor.
inline float bare_floor(float x) {
  return static_cast<float>(static_cast<std::int32_t>(x));
}

// Every value rounded here is whole already, so the conversion alone rounds it.
inline std::int32_t bare_round(float x) {
  return static_cast<std::int32_t>(x);
}

void scatter_pass_bare_work(benchmark::State& state) {
  auto plane = std::make_unique<std::array<std::uint8_t, PLANE_WIDTH * PLANE_HEIGHT>>();
  BareRandom random;
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    const float top = bare_floor(random.unit() * 397.0f);
    const float left = bare_floor(random.unit() * 637.0f);
    const float colour = bare_floor(random.unit() * 15.0f);
    benchmark::DoNotOptimize(top < 1000.0f);
    const auto index = static_cast<std::uint8_t>(bare_round(colour) & 15);
    for (const FigurePoint& point : FIGURE_POINTS) {
      const std::int32_t x = bare_round(left + point.dx);
      const std::int32_t y = bare_round(top + point.dy);
      if (x < PLANE_WIDTH && y < PLANE_HEIGHT) (*plane)[y * PLANE_WIDTH + x] = index;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(plane->data());
}
BENCHMARK(scatter_pass_bare_work);

// A 20-byte message and the star: five draws, two palette stores, 20 cell stores, the star's two.
void message_pass_bare_work(benchmark::State& state) {
  static const std::string MESSAGE = "HELLO, WORLD! THE QU";
  std::array<std::uint8_t, 16> palette{};
  std::array<TextCell, TEXT_ROWS_MAX * TEXT_COLUMNS> cells{};
  BareRandom random;
  const int row = 12, column = 21;
  float star_column = 21, star_step = 1;
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    const std::int32_t first_index = bare_round(bare_floor(random.unit() * 15.0f + 1.0f));
    const std::int32_t first_colour = bare_round(bare_floor(random.unit() * 15.0f + 1.0f));
    palette[first_index & 15] = static_cast<std::uint8_t>(first_colour);
    const std::int32_t second_colour = bare_round(bare_floor(random.unit() * 15.0f + 1.0f));
    palette[10] = static_cast<std::uint8_t>(second_colour);
    const auto colour = static_cast<std::uint8_t>(bare_round(bare_floor(random.unit() * 7.0f)) + 1);
    TextCell* cell = &cells[(row - 1) * TEXT_COLUMNS + (column - 1)];
    for (const char code : MESSAGE) {
      *cell++ = TextCell{static_cast<std::uint8_t>(code), colour, TextCell::Part::single};
    }
    const float chance = random.unit() * 35000.0f;
    benchmark::DoNotOptimize(chance < 1.0f);
    const int star_row_index = (row - 1) * TEXT_COLUMNS;
    cells[star_row_index + bare_round(star_column) - 1] = TextCell{' ', colour};
    if (star_column <= 1.0f) star_step = 1;
    if (star_column >= 60.0f) star_step = -1;
    star_column += star_step;
    cells[star_row_index + bare_round(star_column) - 1] = TextCell{'*', colour};
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(palette.data());
  benchmark::DoNotOptimize(cells.data());
}
BENCHMARK(message_pass_bare_work)->Name("message_pass_bare_work/preset_3_20_bytes");

}  // namespace

}  // namespace velumo::bench
