// A frame kept up to date with the screen, and what changed in it since the last look.
//
// Each reader of frames (a frontend, a recording) owns one composer: its record of changes is
// relative to the last frame that reader took, whatever moments the others look at.
#pragma once

#include <cstdint>
#include <vector>

#include "host/frame/changed_blocks.hpp"
#include "host/frame/frame.hpp"
#include "host/glyphs/font.hpp"
#include "services/screen/screen.hpp"

namespace velumo {

class FrameComposer {
 public:
  explicit FrameComposer(const Font& font) : font_(font) {}
  FrameComposer(const FrameComposer&) = delete;
  FrameComposer& operator=(const FrameComposer&) = delete;

  // Brings frame() to the screen as shown at `timeline_ns` (the blink phase) and returns the blocks
  // that differ from the frame of the last call: every block at the first call and after forget().
  const ChangedBlocks& compose(const Screen& screen, std::uint64_t timeline_ns);

  // The frame of the last compose(); black before the first.
  const Frame& frame() const { return frame_; }
  // What the last compose() found, also as rectangles (see ChangedBlocks::rectangles).
  const ChangedBlocks& changed() const { return changed_; }
  const std::vector<PixelRect>& changed_rects() const { return rects_; }

  // The next compose() reports every block as changed: the reader lost what it showed.
  void forget() { forgotten_ = true; }

 private:
  const Font& font_;
  Frame frame_;
  Frame next_;
  ChangedBlocks changed_;
  std::vector<PixelRect> rects_;
  bool forgotten_ = true;
};

}  // namespace velumo
