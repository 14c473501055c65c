// The window's work on a frame drawn by the processor: the changed blocks drawn at the shown size
// into the window's pixels and handed to the video driver (SDL's dummy driver: pixels in
// memory, so that what is timed is the drawing and nothing of a display server). A frame's cost
// should grow with what changed, not with the size of the screen.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/frame/changed_blocks.hpp"
#include "host/frame/frame.hpp"
#include "host/window/processor_presenter.hpp"
#include "host/window/window_layout.hpp"

namespace velumo::bench {

namespace {

// Blocks spread evenly over the frame, `count` of them, and the rectangles that hold them.
std::vector<PixelRect> changed_rects(int count) {
  ChangedBlocks blocks;
  for (int i = 0; i < count; ++i) {
    const int block = static_cast<int>(static_cast<long>(i) * ChangedBlocks::COUNT / count);
    blocks.mark(block % CHANGE_BLOCKS_ACROSS, block / CHANGE_BLOCKS_ACROSS);
  }
  std::vector<PixelRect> rects;
  blocks.rectangles(rects);
  return rects;
}

void present_changed_blocks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int scale = static_cast<int>(state.range(1));
  const Aspect aspect = state.range(2) ? Aspect::four_to_three : Aspect::square;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const PixelSize picture = picture_size(aspect);
  SDL_Window* window =
      SDL_CreateWindow("bench", 0, 0, picture.width * scale, picture.height * scale, 0);
  {
    ProcessorPresenter presenter(window, aspect, PictureFit::whole_scale);
    if (!window || !presenter.prepare()) {
      state.SkipWithError(SDL_GetError());
    } else {
      Frame frame;
      for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        frame.pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
      }
      presenter.update(frame, {});
      const std::vector<PixelRect> rects = changed_rects(count);
      for (auto _ : state) benchmark::DoNotOptimize(presenter.update(frame, rects));
      state.counters["rects"] = static_cast<double>(rects.size());
    }
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

// Changed blocks (0, 1, a median frame's 87, all 2,000), scale, 4:3.
BENCHMARK(present_changed_blocks)
    ->ArgNames({"blocks", "scale", "4:3"})
    ->ArgsProduct({{0, 1, 87, 2000}, {1, 2}, {0}})
    ->ArgsProduct({{0, 1, 87, 2000}, {1}, {1}});

}  // namespace velumo::bench
