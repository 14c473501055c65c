// write_text: the block path for texts that fit on their row, the character path for the rest.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_platform.hpp"
#include "processor_counters.hpp"
#include "services/screen/screen.hpp"

namespace velumo::bench {

namespace {

std::string repeated(const std::string& piece, std::size_t length) {
  std::string text;
  while (text.size() < length) text += piece;
  text.resize(length);
  return text;
}

void write_text_at(benchmark::State& state, const std::string& text, int row, int column) {
  BenchPlatform platform;
  Screen screen(platform, 25, ColourModel::sixteen_colour);
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    screen.text.move_cursor(row, column);
    write_text(screen, text);
  }
  benchmark::DoNotOptimize(&screen.text.cell(row, column));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(write_text_at, star_1_byte, std::string("*"), 12, 21);
BENCHMARK_CAPTURE(write_text_at, short_5_bytes, std::string("HELLO"), 12, 21);
BENCHMARK_CAPTURE(write_text_at, row_filling_80_bytes, repeated("ROW-FILLING ", 80), 12, 1);
// From row 12 it wraps onto the next row; from row 23 it also scrolls the screen.
BENCHMARK_CAPTURE(write_text_at, wrapping_125_bytes, repeated("WRAPPING ", 125), 12, 1);
BENCHMARK_CAPTURE(write_text_at, wrapping_scrolling_125_bytes, repeated("WRAPPING ", 125), 23, 1);
BENCHMARK_CAPTURE(write_text_at, double_byte_40_bytes, repeated(JAPANESE_TEXT, 40), 12, 21);

}  // namespace

}  // namespace velumo::bench
