// The terminal's pictures in pixels: a frame of the running program as sixels (the whole image,
// and the strips of a frame's typical change) and as a kitty PNG image (whole, and its edits).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_platform.hpp"
#include "host/frame/changed_blocks.hpp"
#include "host/frame/frame.hpp"
#include "host/glyphs/font.hpp"
#include "host/terminal/kitty_picture.hpp"
#include "host/terminal/picture_layout.hpp"
#include "host/terminal/sixel_encoder.hpp"
#include "host/terminal/sixel_picture.hpp"

#if VELUMO_BENCH_LIBSIXEL
#include <sixel/sixel.h>
#endif

namespace velumo::bench {

namespace {

// Figures over the plane and the message written, as the program shows them for most of a run.
const Frame& program_frame() {
  static const Frame frame = [] {
    BenchMachine made(" @3 HELLO, WORLD!");
    made.scatter_until_done();
    made.message_passes(50);
    Frame composed;
    compose_frame(made.machine->screen, Font::builtin(), 0, composed);
    return composed;
  }();
  return frame;
}

// The frame after a typical step: a figure or two and the message moved, 87 blocks in all.
const Frame& next_frame() {
  static const Frame frame = [] {
    Frame next = program_frame();
    int marked = 0;
    for (int down = 0; down < CHANGE_BLOCKS_DOWN && marked < 87; down += 3) {
      for (int across = down % 7; across < CHANGE_BLOCKS_ACROSS && marked < 87; across += 9) {
        next.pixels[static_cast<std::size_t>((down * 16 + 5) * FRAME_WIDTH + across * 8 + 3)] =
            0xFFFF00u;
        ++marked;
      }
    }
    return next;
  }();
  return frame;
}

// An 82 x 27 terminal of 8 x 16 cells: the picture at 1x (or 2x on 164 x 52).
PictureLayout layout_at(int scale) {
  TerminalAbilities abilities;
  abilities.largest_sixel_width = abilities.largest_sixel_height = 2000;
  return fit_picture(PictureKind::sixels, {82 * scale, 27 * scale, 82 * scale * 8, 27 * scale * 16},
                     abilities);
}

PictureUpdate update_of(const Frame& frame, const ChangedBlocks& changed, bool whole) {
  static const TextLayer text(25);
  return {frame, changed, text, 0, whole};
}

void BM_SixelWholeFrame(benchmark::State& state) {
  const PictureLayout layout = layout_at(static_cast<int>(state.range(0)));
  SixelEncoder encoder(layout);
  std::string out;
  const int height = (layout.image_height() + 5) / 6 * 6;
  for (auto _ : state) {
    out.clear();
    encoder.encode(program_frame(), 0, height, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SixelWholeFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SixelChangedStrips(benchmark::State& state) {
  const PictureLayout layout = layout_at(1);
  auto picture = make_sixel_picture(layout);
  ChangedBlocks changed;
  compare_frames(program_frame(), next_frame(), changed);
  std::string out;
  for (auto _ : state) {
    out.clear();
    picture->draw(update_of(next_frame(), changed, false), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["blocks"] = static_cast<double>(changed.count());
}
BENCHMARK(BM_SixelChangedStrips)->Unit(benchmark::kMillisecond);

void BM_KittyWholeFrame(benchmark::State& state) {
  const PictureLayout layout = layout_at(static_cast<int>(state.range(0)));
  auto picture = make_kitty_picture(layout);
  ChangedBlocks all;
  all.mark_all();
  std::string out;
  for (auto _ : state) {
    out.clear();
    picture->draw(update_of(program_frame(), all, true), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_KittyWholeFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_KittyChangedRectangles(benchmark::State& state) {
  auto picture = make_kitty_picture(layout_at(1));
  ChangedBlocks changed;
  compare_frames(program_frame(), next_frame(), changed);
  std::string out;
  for (auto _ : state) {
    out.clear();
    picture->draw(update_of(next_frame(), changed, false), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_KittyChangedRectangles)->Unit(benchmark::kMillisecond);

#if VELUMO_BENCH_LIBSIXEL
// The same whole frame through libsixel with the frame's own colours as its fixed palette: the
// library that was weighed against the encoder of our own.
int append_to(char* data, int size, void* out) {
  static_cast<std::string*>(out)->append(data, static_cast<std::size_t>(size));
  return size;
}

void BM_LibsixelWholeFrameFixedPalette(benchmark::State& state) {
  const Frame& frame = program_frame();
  std::vector<unsigned char> rgb;
  std::vector<unsigned char> palette;
  std::vector<std::uint32_t> seen;
  for (const std::uint32_t pixel : frame.pixels) {
    rgb.insert(rgb.end(),
               {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                static_cast<unsigned char>(pixel)});
    if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) {
      seen.push_back(pixel);
      palette.insert(palette.end(), rgb.end() - 3, rgb.end());
    }
  }
  std::string out;
  sixel_output_t* output = nullptr;
  sixel_output_new(&output, append_to, &out, nullptr);
  sixel_dither_t* dither = nullptr;
  sixel_dither_new(&dither, static_cast<int>(seen.size()), nullptr);
  sixel_dither_set_palette(dither, palette.data());
  sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
  for (auto _ : state) {
    out.clear();
    sixel_encode(rgb.data(), FRAME_WIDTH, FRAME_HEIGHT, 3, dither, output);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["colours"] = static_cast<double>(seen.size());
  sixel_dither_unref(dither);
  sixel_output_unref(output);
}
BENCHMARK(BM_LibsixelWholeFrameFixedPalette)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

}  // namespace velumo::bench
