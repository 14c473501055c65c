// How the frame reaches the window's pixels: one presenter for each way of drawing (graphics
// hardware enlarging a texture, or the processor drawing the picture at its shown size).
#pragma once

#include <vector>

#include "host/frame/frame.hpp"
#include "host/frame/geometry.hpp"

namespace velumo {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Makes what it draws in, for the window as it is now; false when the window offers nothing
  // to draw in (SDL_GetError() says why).
  virtual bool prepare() = 0;

  // Sends to the window what changed in `frame` since the last update (`changed`, frame
  // pixels), or the whole picture after redraw() or resend(). False when nothing was sent.
  virtual bool update(const Frame& frame, const std::vector<PixelRect>& changed) = 0;
  // The window's picture is gone (exposed, shown again, resized): drawn whole at the next update
  // from what was sent.
  virtual void redraw() = 0;
  // What was sent is gone or out of date (the textures were reset, changes went unseen while the
  // window was hidden): the whole frame is sent again at the next update.
  virtual void resend() = 0;
  // Black over the whole window, at once.
  virtual void blank() {}
  // The display went away: what the presenter holds of it is let go unfreed.
  virtual void abandon_display() = 0;
};

}  // namespace velumo
