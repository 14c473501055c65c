// Recordings: the parts of the encoder on their own, then whole headless runs decoded by giflib's
// own reader and compared with screenshots of the same timeline moments.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/outputs/gif_recorder.hpp"
#include "support/picture.hpp"
#include "support/program_runner.hpp"

namespace velumo {
namespace {

using Indices = std::vector<std::uint8_t>;

Indices blank_indices() {
  return Indices(static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
}

TEST(RecordingPalette, HoldsEveryPlaneAndTextColourOnceWithASlotToSpare) {
  const std::vector<std::uint32_t> palette = recording_palette();
  for (int value = 0; value < 16; ++value) {
    EXPECT_EQ(std::count(palette.begin(), palette.end(), plane_rgb(value)), 1) << value;
  }
  for (std::uint8_t number = 0; number < 8; ++number) {
    EXPECT_EQ(std::count(palette.begin(), palette.end(), text_rgb(number)), 1) << int(number);
  }
  // The eight full mixes are plane colours too; a slot stays free for "unchanged".
  EXPECT_EQ(palette.size(), 16u);
}

TEST(ChangedRect, IsTheTightBoundOfTheDifferingPixels) {
  struct Case {
    std::vector<std::pair<int, int>> changed;
    PixelRect expected;
  };
  const Case cases[] = {
      {{}, {}},
      {{{0, 0}}, {0, 0, 1, 1}},
      {{{639, 399}}, {639, 399, 1, 1}},
      {{{5, 7}, {600, 3}}, {5, 3, 596, 5}},
      {{{320, 0}, {320, 399}}, {320, 0, 1, 400}},
      {{{0, 200}, {639, 200}, {10, 201}}, {0, 200, 640, 2}},
  };
  const Indices before = blank_indices();
  ChangedBlocks everywhere;
  everywhere.mark_all();
  for (const Case& c : cases) {
    Indices after = before;
    ChangedBlocks where;
    for (const auto& [x, y] : c.changed) {
      after[static_cast<std::size_t>(y) * FRAME_WIDTH + x] = 9;
      where.mark(x / CHANGE_BLOCK_WIDTH, y / CHANGE_BLOCK_HEIGHT);
    }
    EXPECT_EQ(changed_rect(before, after, everywhere), c.expected)
        << c.changed.size() << " changed";
    EXPECT_EQ(changed_rect(before, after, where), c.expected) << c.changed.size() << " changed";
  }
  // Only the blocks named are looked at: a change elsewhere is some other reader's business.
  Indices after = before;
  after[5] = 9;
  after[static_cast<std::size_t>(300) * FRAME_WIDTH + 100] = 9;
  ChangedBlocks first_block;
  first_block.mark(0, 0);
  EXPECT_EQ(changed_rect(before, after, first_block), (PixelRect{5, 0, 1, 1}));
}

TEST(ChangedPixels, KeepOnlyWhatDiffersAndMarkTheRest) {
  const Indices before{0, 3, 3, 7, 0};
  const Indices after{0, 3, 5, 0, 2};
  Indices line(after.size());
  changed_pixels(before, after, 16, line);
  EXPECT_EQ(line, (Indices{16, 16, 5, 0, 2}));
}

TEST(RecordingTimeline, MomentsAndDelaysStayOnTheExactTimeline) {
  EXPECT_EQ(sample_moment_ns(0, 30), 0u);
  EXPECT_EQ(sample_moment_ns(1, 30), 33'333'333u);
  EXPECT_EQ(sample_moment_ns(59, 30), 1'966'666'667u);
  EXPECT_EQ(sample_moment_ns(3, 7), 428'571'429u);
  EXPECT_EQ(sample_moment_ns(100, 100), 1'000'000'000u);
  for (const int fps : {1, 7, 25, 30, 60, 100}) {
    int total = 0;
    for (int k = 0; k < fps; ++k) {
      const int delay = frame_delay_hundredths(static_cast<std::uint64_t>(k), fps);
      EXPECT_GE(delay, 100 / fps) << fps << " " << k;
      EXPECT_LE(delay, 100 / fps + 1) << fps << " " << k;
      total += delay;
    }
    EXPECT_EQ(total, 100) << fps;  // a second of frames lasts a second
  }
  EXPECT_EQ(frame_delay_hundredths(0, 30), 3);
  EXPECT_EQ(frame_delay_hundredths(1, 30), 3);
  EXPECT_EQ(frame_delay_hundredths(2, 30), 4);
}

// A recording as giflib reads it back: each frame as the screen shows it once drawn.
struct Decoded {
  std::vector<std::vector<std::uint32_t>> canvases;
  std::vector<PixelRect> rects;
  std::vector<int> delays;
  std::vector<int> disposals;
  std::vector<int> stored_unchanged;  // pixels given a colour that the frame below already had
};

Decoded decode_gif(const std::string& path) {
  Decoded decoded;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(error);
    return decoded;
  }
  if (DGifSlurp(gif) != GIF_OK || gif->SWidth != FRAME_WIDTH || gif->SHeight != FRAME_HEIGHT ||
      gif->SColorMap == nullptr) {
    ADD_FAILURE() << "not a whole 640x400 recording: " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return decoded;
  }
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& desc = image.ImageDesc;
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    decoded.rects.push_back({desc.Left, desc.Top, desc.Width, desc.Height});
    decoded.delays.push_back(control.DelayTime);
    decoded.disposals.push_back(control.DisposalMode);
    int unchanged = 0;
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType& c = gif->SColorMap->Colors[index];
        const std::uint32_t rgb = std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
        std::uint32_t& pixel =
            canvas[static_cast<std::size_t>(desc.Top + y) * FRAME_WIDTH + desc.Left + x];
        unchanged += i > 0 && pixel == rgb;
        pixel = rgb;
      }
    }
    decoded.stored_unchanged.push_back(unchanged);
    decoded.canvases.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

// A moment as --duration takes it: whole nanoseconds, which the timeline reads back exactly.
std::string seconds_text(std::uint64_t ns) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%09llu",
                static_cast<unsigned long long>(ns / 1'000'000'000),
                static_cast<unsigned long long>(ns % 1'000'000'000));
  return text;
}

// Input that never ends the run early: the console's null device gives no keys at all.
testing::RunOptions without_keys() {
  testing::RunOptions options;
  options.input_handle = testing::Handle::null_device;
  return options;
}

const std::vector<std::string> RUN{"--display=none", "--clock=12:00:00.50"};
const std::vector<std::string> MESSAGE{"@3", "hello"};

std::vector<std::string> arguments(std::vector<std::string> options) {
  std::vector<std::string> all = RUN;
  all.insert(all.end(), options.begin(), options.end());
  all.insert(all.end(), MESSAGE.begin(), MESSAGE.end());
  return all;
}

TEST(GifRecording, FramesAreTheScreenshotsOfTheirMomentsStoredAsChangesOnly) {
  testing::ScratchFolder folder;
  const std::string clip = folder.path("clip.gif");
  constexpr int FPS = 30;
  constexpr int FRAMES = 2 * FPS;
  const testing::ProgramRun run =
      testing::run_velumo(arguments({"--duration=2", "--record=" + clip}), without_keys());
  ASSERT_EQ(run.exit_code, 0) << run.standard_error;
  const Decoded decoded = decode_gif(clip);
  ASSERT_EQ(decoded.canvases.size(), static_cast<std::size_t>(FRAMES));

  // The screenshot of a run that lasts until moment k is taken where sample k was: at the first
  // operation boundary at or after that moment.
  for (const int k : {1, 2, 31, 45, FRAMES - 1}) {
    const std::string shot = folder.path("moment" + std::to_string(k) + ".png");
    const std::string duration = seconds_text(sample_moment_ns(static_cast<std::uint64_t>(k), FPS));
    const testing::ProgramRun at = testing::run_velumo(
        arguments({"--duration=" + duration, "--screenshot=" + shot}), without_keys());
    ASSERT_EQ(at.exit_code, 0) << at.standard_error;
    const std::vector<std::uint32_t> expected = testing::read_png(shot).pixels;
    ASSERT_EQ(expected.size(), decoded.canvases[k].size()) << k;
    EXPECT_TRUE(decoded.canvases[k] == expected) << "frame " << k << " differs from its moment";
  }

  int total_delay = 0;
  std::size_t stored = 0;
  ChangedBlocks everywhere;
  everywhere.mark_all();
  for (int k = 0; k < FRAMES; ++k) {
    EXPECT_EQ(decoded.disposals[k], DISPOSE_DO_NOT) << k;
    total_delay += decoded.delays[k];
    stored += static_cast<std::size_t>(decoded.rects[k].width) * decoded.rects[k].height;
    if (k == 0) {
      EXPECT_EQ(decoded.rects[k], (PixelRect{0, 0, FRAME_WIDTH, FRAME_HEIGHT}));
      continue;
    }
    // Each later frame holds just the bound of what changed, and gives no colour to a pixel that
    // kept its own.
    std::vector<std::uint8_t> before, after;
    for (std::size_t i = 0; i < decoded.canvases[k].size(); ++i) {
      before.push_back(0);
      after.push_back(decoded.canvases[k - 1][i] != decoded.canvases[k][i]);
    }
    const PixelRect changed = changed_rect(before, after, everywhere);
    EXPECT_EQ(decoded.rects[k], (changed.empty() ? PixelRect{0, 0, 1, 1} : changed)) << k;
    EXPECT_EQ(decoded.stored_unchanged[k], 0) << k;
  }
  EXPECT_EQ(total_delay, 200);  // two seconds in hundredths
  EXPECT_LT(stored, static_cast<std::size_t>(FRAMES) * FRAME_WIDTH * FRAME_HEIGHT);
  // Unchanged pixels inside the bounds become long runs of one index, so the file stays far
  // below a byte per stored pixel.
  EXPECT_LT(testing::read_file(clip).size(), stored / 50);
}

TEST(GifRecording, TheRateAndTheDurationSetTheFrameCount) {
  struct Case {
    std::vector<std::string> options;
    std::size_t frames;
  };
  const Case cases[] = {
      {{"--duration=2", "--record-fps=7"}, 14},
      {{"--duration=0.5", "--record-fps=100"}, 50},
      {{"--duration=1.01", "--record-fps=10"}, 11},  // moment 1.0 still lies within the run
  };
  for (const Case& c : cases) {
    testing::ScratchFolder folder;
    std::vector<std::string> options = c.options;
    options.push_back("--record=" + folder.path("clip.gif"));
    const testing::ProgramRun run = testing::run_velumo(arguments(options), without_keys());
    ASSERT_EQ(run.exit_code, 0) << run.standard_error;
    EXPECT_EQ(decode_gif(folder.path("clip.gif")).canvases.size(), c.frames) << c.options[1];
  }
}

// A path that cannot be created fails before the run; a file that fills up fails at its end.
TEST(GifRecording, AFileThatCannotBeWrittenIsAUsageError) {
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {"/nonexistent/folder/clip.gif", "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    const testing::ProgramRun run =
        testing::run_velumo(arguments({"--duration=1", "--record=" + c.path}), without_keys());
    EXPECT_EQ(run.exit_code, 2) << c.path;
    EXPECT_EQ(run.standard_error,
              "velumo: cannot write the recording '" + c.path + "': " + c.reason + "\n");
  }
}

}  // namespace
}  // namespace velumo
