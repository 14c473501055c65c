// The cost of a frame by what changed in it: the composer on the program's own screen with 0, 1,
// 87 (a typical frame of the message phase) and all 2,000 blocks changed, beside what composing
// and comparing the whole frame costs.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench_platform.hpp"
#include "host/frame/changed_blocks.hpp"
#include "host/frame/frame.hpp"
#include "host/frame/frame_composer.hpp"
#include "host/glyphs/font.hpp"
#include "processor_counters.hpp"

namespace velumo::bench {

namespace {

// Changes one pixel in each of `count` blocks spread evenly over the screen, to an index of
// another colour than the one it had, so that exactly those blocks change.
class BlockChanger {
 public:
  BlockChanger(GraphicsPlane& plane, int count) : plane_(plane) {
    for (int i = 0; i < count; ++i) {
      const int block = static_cast<int>(static_cast<long>(i) * ChangedBlocks::COUNT / count);
      const int x = block % CHANGE_BLOCKS_ACROSS * CHANGE_BLOCK_WIDTH + 3;
      const int y = block / CHANGE_BLOCKS_ACROSS * CHANGE_BLOCK_HEIGHT + 7;
      at_.push_back(static_cast<std::size_t>(y) * PLANE_WIDTH + x);
    }
  }
  void change() {
    for (const std::size_t at : at_) plane_.pixels[at] = plane_.pixels[at] == 1 ? 2 : 1;
  }

 private:
  GraphicsPlane& plane_;
  std::vector<std::size_t> at_;
};

void report_blocks(benchmark::State& state, std::size_t blocks) {
  state.counters["blocks"] = static_cast<double>(blocks);
}

// compose() alone, with state.range(0) blocks changed before each.
void compose_changed_blocks(benchmark::State& state) {
  BenchMachine& bench = program_screen();
  const Screen& screen = bench.machine->screen;
  FrameComposer composer(Font::builtin());
  composer.compose(screen, 0);
  BlockChanger changer(bench.machine->screen.plane, static_cast<int>(state.range(0)));
  std::size_t blocks = 0;
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    changer.change();
    blocks = composer.compose(screen, 0).count();
    benchmark::DoNotOptimize(composer.frame().pixels.data());
  }
  report_blocks(state, blocks);
}
BENCHMARK(compose_changed_blocks)
    ->Arg(0)
    ->Arg(1)
    ->Arg(87)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

// The same with the caches emptied before each compose, as a paced frame finds them after sleeping
// while other processes ran: what the blocks' scattered lines cost when they come from memory.
void compose_changed_blocks_cold(benchmark::State& state) {
  BenchMachine& bench = program_screen();
  const Screen& screen = bench.machine->screen;
  FrameComposer composer(Font::builtin());
  composer.compose(screen, 0);
  BlockChanger changer(bench.machine->screen.plane, static_cast<int>(state.range(0)));
  std::vector<std::uint64_t> other(std::size_t{8} << 20 >> 3);  // far more than a core's own caches
  std::uint64_t stir = 0;
  std::size_t blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::uint64_t& word : other) word += ++stir;
    changer.change();
    state.ResumeTiming();
    blocks = composer.compose(screen, 0).count();
    benchmark::DoNotOptimize(composer.frame().pixels.data());
  }
  benchmark::DoNotOptimize(other.data());
  report_blocks(state, blocks);
}
BENCHMARK(compose_changed_blocks_cold)
    ->Arg(0)
    ->Arg(87)
    ->Iterations(300)  // each empties 8 MB of cache first
    ->Unit(benchmark::kMicrosecond);

// What a frontend does for a frame: compose, then copy each changed rectangle into a picture of
// its own, as the window does into its texture.
void present_changed_blocks(benchmark::State& state) {
  BenchMachine& bench = program_screen();
  const Screen& screen = bench.machine->screen;
  FrameComposer composer(Font::builtin());
  composer.compose(screen, 0);
  BlockChanger changer(bench.machine->screen.plane, static_cast<int>(state.range(0)));
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
  std::size_t blocks = 0;
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    changer.change();
    blocks = composer.compose(screen, 0).count();
    for (const PixelRect& rect : composer.changed_rects()) {
      for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * FRAME_WIDTH + rect.x;
        std::memcpy(&shown[at], &composer.frame().pixels[at],
                    sizeof(std::uint32_t) * static_cast<std::size_t>(rect.width));
      }
    }
    benchmark::DoNotOptimize(shown.data());
  }
  report_blocks(state, blocks);
}
BENCHMARK(present_changed_blocks)
    ->Arg(0)
    ->Arg(1)
    ->Arg(87)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

// A frame of the message phase as it runs: one palette entry of the flicker changed.
void compose_palette_flicker(benchmark::State& state) {
  BenchMachine& bench = program_screen();
  const Screen& screen = bench.machine->screen;
  std::array<std::uint8_t, 16>& palette = bench.machine->screen.plane.palette;
  const std::array<std::uint8_t, 16> original = palette;
  FrameComposer composer(Font::builtin());
  composer.compose(screen, 0);
  std::size_t blocks = 0, frames = 0;
  int pass = 0;
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    palette[1 + pass % 15] = static_cast<std::uint8_t>(pass * 7 % 16);
    blocks += composer.compose(screen, 0).count();
    ++frames;
    ++pass;
  }
  palette = original;
  report_blocks(state, frames == 0 ? 0 : blocks / frames);
}
BENCHMARK(compose_palette_flicker)->Unit(benchmark::kMicrosecond);

// The whole frame composed and compared with the last, whatever changed: the cost of a frame
// before the composer kept its records, for comparison.
void compose_and_compare_whole_frame(benchmark::State& state) {
  BenchMachine& bench = program_screen();
  const Screen& screen = bench.machine->screen;
  Frame frame, next;
  compose_frame(screen, Font::builtin(), 0, frame);
  BlockChanger changer(bench.machine->screen.plane, static_cast<int>(state.range(0)));
  ChangedBlocks changed;
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    changer.change();
    compose_frame(screen, Font::builtin(), 0, next);
    changed.clear();
    compare_frames(frame, next, changed);
    std::swap(frame, next);
    benchmark::DoNotOptimize(changed);
  }
  report_blocks(state, changed.count());
}
BENCHMARK(compose_and_compare_whole_frame)->Arg(0)->Arg(87)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace velumo::bench
