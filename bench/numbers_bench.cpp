// The random source: a draw as the program makes it (charged to the timeline) and the bare step.
#include <benchmark/benchmark.h>

#include "bench_platform.hpp"
#include "processor_counters.hpp"
#include "services/numbers/random_source.hpp"

namespace velumo::bench {

namespace {

void random_unit_charged(benchmark::State& state) {
  BenchPlatform platform;
  RandomSource source{RandomSource::START_STATE, &platform};
  const ProcessorCounters counters(state);
  for (auto _ : state) benchmark::DoNotOptimize(random_unit(source));
}
BENCHMARK(random_unit_charged)->Name("random_unit");

void next_random_unit_bare(benchmark::State& state) {
  std::uint32_t random_state = RandomSource::START_STATE;
  const ProcessorCounters counters(state);
  for (auto _ : state) benchmark::DoNotOptimize(next_random_unit(random_state));
}
BENCHMARK(next_random_unit_bare)->Name("next_random_unit");

}  // namespace

}  // namespace velumo::bench
