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

// Figures over the plane and the message written, as the program shows them for most of a run,
// and the frame after a few more message passes: the message moved on, the palette stepped.
struct TwoFrames {
  Frame before;
  Frame after;
};

const TwoFrames& program_frames() {
  static const TwoFrames frames = [] {
    BenchMachine made(" @3 HELLO, WORLD!");
    made.scatter_until_done();
    made.message_passes(50);
    TwoFrames composed;
    compose_frame(made.machine->screen, Font::builtin(), 0, composed.before);
    made.message_passes(3);
    compose_frame(made.machine->screen, Font::builtin(), 0, composed.after);
    return composed;
  }();
  return frames;
}

const Frame& program_frame() {
  return program_frames().before;
}

const Frame& next_frame() {
  return program_frames().after;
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

// Arg 0: the change of a few message passes (the palette's step reaches figures all over the
// plane); arg 1: the message's two rows of blocks alone.
ChangedBlocks changes_of(std::int64_t which) {
  ChangedBlocks changed;
  if (which == 0) {
    compare_frames(program_frame(), next_frame(), changed);
    return changed;
  }
  for (int across = 20; across < 60; ++across) {
    changed.mark(across, 11);
    changed.mark(across, 12);
  }
  return changed;
}

void BM_SixelChangedStrips(benchmark::State& state) {
  const PictureLayout layout = layout_at(1);
  auto picture = make_sixel_picture(layout);
  const ChangedBlocks changed = changes_of(state.range(0));
  std::string out;
  for (auto _ : state) {
    out.clear();
    picture->draw(update_of(next_frame(), changed, false), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["blocks"] = static_cast<double>(changed.count());
}
BENCHMARK(BM_SixelChangedStrips)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_KittyWholeFrame(benchmark::State& state) {
  const PictureLayout layout = layout_at(static_cast<int>(state.range(0)));
  auto picture = make_kitty_picture(layout, true);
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
  auto picture = make_kitty_picture(layout_at(1), true);
  const ChangedBlocks changed = changes_of(state.range(0));
  std::string out;
  for (auto _ : state) {
    out.clear();
    picture->draw(update_of(next_frame(), changed, false), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  state.counters["blocks"] = static_cast<double>(changed.count());
}
BENCHMARK(BM_KittyChangedRectangles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
