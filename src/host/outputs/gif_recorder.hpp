// Recording a run as an animated GIF: the screen sampled at steady moments of the timeline.
//
// Moment k is k / fps seconds of timeline time, rounded to the nanosecond; moment 0 is the first
// frame, so a run of D seconds gives D x fps frames (rounded up when D x fps is not whole). Each
// sample shows the screen between operations at the first operation boundary at or after its
// moment, the same rule by which a --duration run ends and takes its screenshot.
//
// The first frame is whole; each later one holds only the bounds of what changed, its unchanged
// pixels marked transparent, drawn over the frame before it (never disposed of). Frames are written
// as they are sampled, so a long run never holds more than two of them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/frame/changed_blocks.hpp"
#include "host/frame/frame.hpp"
#include "host/frame/frame_composer.hpp"
#include "host/frame/geometry.hpp"
#include "host/glyphs/font.hpp"
#include "host/outputs/output_file.hpp"
#include "host/timeline/host_platform.hpp"

struct GifFileType;

namespace velumo {

// Every colour a frame can show: the sixteen plane colour values, then the text colours that are
// not among them, each colour once. Small enough for one GIF palette, so frames stay exact.
std::vector<std::uint32_t> recording_palette();

// Frames as palette indices, FRAME_WIDTH x FRAME_HEIGHT, rows from the top.

// The smallest rectangle that holds every pixel of the blocks in `within` where the two frames
// differ; empty when none does. Pixels outside those blocks are not looked at.
PixelRect changed_rect(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                       const ChangedBlocks& within);

// `after` where it differs from `before`, elsewhere `unchanged`: a frame's line that leaves the
// pixels that stay as they were to the frame below it, where they compress into long runs.
void changed_pixels(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                    std::uint8_t unchanged, std::span<std::uint8_t> out);

// Moment k of a recording at `fps` frames a second, in timeline nanoseconds.
std::uint64_t sample_moment_ns(std::uint64_t k, int fps);

// How long frame k stays on screen, in the hundredths of a second a GIF counts: each frame ends
// at its exact moment rounded down, so the delays never drift from the timeline (at 30 frames a
// second they run 3, 3, 4, ...).
int frame_delay_hundredths(std::uint64_t k, int fps);

class GifRecorder final : public TimelineSampler {
 public:
  // Writes the header into the file; a failure when that fails.
  static Fallible<std::unique_ptr<GifRecorder>> open(std::unique_ptr<OutputFile> file, int fps,
                                                     const Font& font);
  ~GifRecorder() override;

  std::uint64_t next_moment_ns() const override;
  void sample(const Screen& screen, std::uint64_t now_ns) override;

  // Ends the file after the last frame and puts it in place; a failure when any write failed, and
  // then no file is left but what the path held before.
  Fallible<void> finish();

 private:
  GifRecorder(std::unique_ptr<OutputFile> file, int fps, const Font& font);
  bool write_header();
  // Brings current_ to the composer's frame in the blocks that changed.
  void convert_changed_blocks();
  bool write_frame();
  std::string failure_message() const;
  // The index a frame after the first marks its unchanged pixels with: the one past the colours.
  std::uint8_t unchanged_index() const { return static_cast<std::uint8_t>(palette_.size()); }

  std::unique_ptr<OutputFile> output_;
  std::FILE* file_;  // the output's stream
  int fps_;
  GifFileType* gif_ = nullptr;
  std::vector<std::uint32_t> palette_;
  std::uint64_t next_frame_ = 0;
  // The frame and the blocks that changed in it since the last sample: only those are converted
  // to the palette's indices and compared.
  FrameComposer composer_;
  std::vector<std::uint8_t> previous_, current_, line_;
  int gif_error_ = 0;    // giflib's code for the first failure, 0: none
  int file_errno_ = 0;   // the system's, when the file itself failed
  bool failed_ = false;  // nothing more is written after a failure
};

}  // namespace velumo
