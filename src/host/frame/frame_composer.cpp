#include "host/frame/frame_composer.hpp"

#include <utility>

namespace velumo {

const ChangedBlocks& FrameComposer::compose(const Screen& screen, std::uint64_t timeline_ns) {
  compose_frame(screen, font_, timeline_ns, next_);
  changed_.clear();
  if (forgotten_) {
    changed_.mark_all();
    forgotten_ = false;
  } else {
    compare_frames(frame_, next_, changed_);
  }
  if (changed_.any()) std::swap(frame_, next_);
  changed_.rectangles(rects_);
  return changed_;
}

}  // namespace velumo
