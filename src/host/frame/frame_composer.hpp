// A frame kept up to date with the screen, and what changed in it since the last look.
//
// Each reader of frames (a frontend, a recording) owns one composer: its record of changes is
// relative to the last frame that reader took, whatever moments the others look at.
//
// Only what can have changed is composed: the composer keeps its own copy of what the frame was
// composed from (the plane's indices, the text cells, the colour of each plane index, the blink
// phase) and, for each block, the plane indices it holds. A compose finds the blocks whose inputs
// differ from that copy in a way that shows, composes those alone into the frame and reports them;
// the rest of the frame is neither composed nor compared. Every block whose pixels changed is
// reported; a block is reported unchanged only where a change was hidden under a glyph's dots.
#pragma once

#include <array>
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
  // that differ from the frame of the last call (see above): every block at the first call and
  // after forget(). The frame is always the one compose_frame gives for the same screen and moment.
  const ChangedBlocks& compose(const Screen& screen, std::uint64_t timeline_ns);

  // The frame of the last compose(); black before the first.
  const Frame& frame() const { return frame_; }
  // What the last compose() found, also as rectangles (see ChangedBlocks::rectangles).
  const ChangedBlocks& changed() const { return changed_; }
  const std::vector<PixelRect>& changed_rects() const { return rects_; }

  // The next compose() reports every block as changed: the reader lost what it showed.
  void forget() { forgotten_ = true; }

 private:
  using PlaneShades = std::array<std::uint32_t, 16>;
  // The whole frame composed and every record taken anew.
  void compose_whole(const Screen& screen, std::uint64_t timeline_ns);
  // Mark in `changed` the blocks whose inputs differ from the records in a way that shows, and
  // bring the records up to date.
  void find_plane_changes(const GraphicsPlane& plane, const PlaneShades& shades,
                          ChangedBlocks& changed);
  void find_shade_changes(const PlaneShades& shades, ChangedBlocks& changed);
  void find_text_changes(const TextLayer& text, bool blink_off, ChangedBlocks& changed);
  // Composes the blocks marked in changed_ into the frame.
  void compose_blocks(const Screen& screen, bool blink_off);
  void record_line_indices(int y, int across);
  void record_block_indices(int across, int down);
  void mark_cell(int row, int column, ChangedBlocks& changed) const;

  const Font& font_;
  Frame frame_;
  ChangedBlocks changed_;
  std::vector<PixelRect> rects_;
  bool forgotten_ = true;

  // What frame_ shows.
  std::vector<std::uint8_t> plane_ = std::vector<std::uint8_t>(PLANE_WIDTH * PLANE_HEIGHT);
  // Bit i: the block holds index i; and the same for each line of eight pixels of a block, so that
  // a block drawn on in one line needs only that line looked at again.
  std::array<std::uint16_t, ChangedBlocks::COUNT> block_indices_{};
  std::vector<std::uint16_t> line_indices_ =
      std::vector<std::uint16_t>(PLANE_HEIGHT * CHANGE_BLOCKS_ACROSS);
  PlaneShades shades_{};  // the colour of each plane index
  std::array<TextCell, TEXT_ROWS_MAX * TEXT_COLUMNS> cells_{};
  int text_rows_ = 0;
  bool blink_off_ = false;
};

}  // namespace velumo
