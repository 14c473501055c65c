// The host's work on a frame: composing it from the machine state, and encoding a screenshot.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_platform.hpp"
#include "host/frame/frame.hpp"
#include "host/frame/frame_composer.hpp"
#include "host/frame/png_file.hpp"
#include "host/glyphs/font.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/sextant_cells.hpp"
#include "host/terminal/terminal_picture.hpp"
#include "processor_counters.hpp"

namespace velumo::bench {

namespace {

// The same plane under a text layer with a glyph in every cell: single-byte characters in all
// eight colours, reverse and blinking ones among them, and rows of double-byte characters.
BenchMachine& full_text_screen() {
  static BenchMachine* bench = [] {
    auto* made = new BenchMachine(" @3 HELLO, WORLD!");
    made->scatter_until_done();
    TextLayer& text = made->machine->screen.text;
    for (int row = 1; row <= text.text_rows(); ++row) {
      text.move_cursor(row, 1);
      for (int column = 1; column <= TEXT_COLUMNS;) {
        text.set_colour(static_cast<std::uint8_t>(1 + (row + column) % 7 + (column % 9 == 0) * 8 +
                                                  (column % 13 == 0) * 16));
        if (row % 4 == 0 && column < TEXT_COLUMNS) {
          const std::size_t at = static_cast<std::size_t>(column - 1) % 6 * 2;
          text.put_double(static_cast<std::uint8_t>(JAPANESE_TEXT[at]),
                          static_cast<std::uint8_t>(JAPANESE_TEXT[at + 1]));
          column += 2;
        } else {
          text.put_single(static_cast<std::uint8_t>('!' + (row * 7 + column) % 94));
          column += 1;
        }
      }
    }
    return made;
  }();
  return *bench;
}

void compose_full_frame(benchmark::State& state) {
  const Screen& screen = full_text_screen().machine->screen;
  const Font& font = Font::builtin();
  Frame frame;
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    compose_frame(screen, font, 0, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * FRAME_WIDTH *
                          FRAME_HEIGHT);
}
BENCHMARK(compose_full_frame)->Unit(benchmark::kMicrosecond);

// A terminal frame in symbols, as a paced run sends them: the frame composed, the cells over
// its changed blocks reduced again, and the cells that differ printed with their colours (or,
// `whole`, every cell reduced and printed, as after a clear). Each pass recolours one palette
// entry, as the palette flicker does, so that no print is a repeat of the last.
void terminal_symbols_frame(benchmark::State& state, TerminalSize size, ColourDepth depth,
                            bool whole) {
  BenchMachine& bench = program_screen();
  const PictureLayout layout = fit_picture(PictureKind::symbols, size);
  auto picture = make_terminal_picture({PictureKind::symbols, depth, true}, layout);
  FrameComposer composer(Font::builtin());
  std::array<std::uint8_t, 16>& palette = bench.machine->screen.plane.palette;
  const std::array<std::uint8_t, 16> original = palette;
  std::string out;
  picture->draw({composer.frame(), composer.compose(bench.machine->screen, 0),
                 bench.machine->screen.text, 0, true},
                out);
  int pass = 0;
  std::size_t bytes = 0;
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    palette[1 + pass % 15] = static_cast<std::uint8_t>(pass * 7 % 16);
    const ChangedBlocks& changed = composer.compose(bench.machine->screen, 0);
    out.clear();
    picture->draw({composer.frame(), changed, bench.machine->screen.text, 0, whole}, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
    ++pass;
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / pass);
  palette = original;
}
BENCHMARK_CAPTURE(terminal_symbols_frame, 80x24_direct_whole, TerminalSize{80, 24},
                  ColourDepth::direct, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(terminal_symbols_frame, 80x24_256_whole, TerminalSize{80, 24},
                  ColourDepth::indexed_256, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(terminal_symbols_frame, 80x24_direct_changed, TerminalSize{80, 24},
                  ColourDepth::direct, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(terminal_symbols_frame, 100x30_direct_changed, TerminalSize{100, 30},
                  ColourDepth::direct, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(terminal_symbols_frame, 200x60_direct_changed, TerminalSize{200, 60},
                  ColourDepth::direct, false)
    ->Unit(benchmark::kMicrosecond);

// The reduction alone, on one frame.
void terminal_sextant_reduction(benchmark::State& state) {
  Frame frame;
  compose_frame(program_screen().machine->screen, Font::builtin(), 0, frame);
  const PictureLayout layout = fit_picture(PictureKind::symbols, TerminalSize{80, 24});
  SextantReduction reduction(layout.columns, layout.rows);
  std::vector<SextantCell> cells;
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    reduction.reduce(frame, cells);
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(terminal_sextant_reduction)->Unit(benchmark::kMicrosecond);

// The same frame reduced a cell at a time, as the cells over changed blocks are: every cell of
// a terminal whose cells are no whole number of pixels (80x24) or are the text's own (80x25).
void terminal_sextant_cells_one_by_one(benchmark::State& state, TerminalSize size) {
  Frame frame;
  compose_frame(program_screen().machine->screen, Font::builtin(), 0, frame);
  const PictureLayout layout = fit_picture(PictureKind::symbols, size);
  const SextantReduction reduction(layout.columns, layout.rows);
  const ProcessorCounters counters(state);
  for (auto _ : state) {
    for (int row = 0; row < layout.rows; ++row) {
      for (int column = 0; column < layout.columns; ++column) {
        benchmark::DoNotOptimize(reduction.reduce_cell(frame, column, row));
      }
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * layout.columns *
                          layout.rows);
}
BENCHMARK_CAPTURE(terminal_sextant_cells_one_by_one, 80x24, TerminalSize{80, 24})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(terminal_sextant_cells_one_by_one, 80x25, TerminalSize{80, 25})
    ->Unit(benchmark::kMicrosecond);

void encode_png_screenshot(benchmark::State& state) {
  Frame frame;
  compose_frame(program_screen().machine->screen, Font::builtin(), 0, frame);
  // The encoding without the disk: written to the null device.
  std::FILE* file = std::fopen("/dev/null", "wb");
  if (file == nullptr) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  for (auto _ : state) {
    if (auto error = write_png(file, frame)) {
      state.SkipWithError(error->c_str());
      break;
    }
  }
  std::fclose(file);
}
BENCHMARK(encode_png_screenshot)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace velumo::bench
