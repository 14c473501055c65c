// The picture drawn by the processor at its shown size straight into the window's own pixels (on
// X, memory shared with the server), and only where it changed, so that a frame costs a copy of
// what changed and nothing more. Where there is no graphics hardware, and in every handed-over
// window.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/frame/geometry.hpp"
#include "host/window/picture_map.hpp"
#include "host/window/presenter.hpp"
#include "host/window/sdl_handles.hpp"
#include "host/window/window_layout.hpp"

namespace velumo {

class ProcessorPresenter final : public Presenter {
 public:
  ProcessorPresenter(SDL_Window* window, Aspect aspect, PictureFit fit)
      : window_(window), aspect_(aspect), fit_(fit) {}

  bool prepare() override { return fit_window_pixels(); }
  bool update(const Frame& frame, const std::vector<PixelRect>& changed) override;
  void redraw() override { redraw_ = true; }
  void resend() override {
    redraw_ = true;
    changes_.clear();
  }
  void blank() override;
  void abandon_display() override { abandon(staging_); }

 private:
  bool fit_window_pixels();

  SDL_Window* const window_;
  const Aspect aspect_;
  const PictureFit fit_;
  SDL_Surface* window_pixels_ = nullptr;  // the window's, as SDL last gave them
  // 32-bit xRGB pixels to draw in when the window's have another layout, copied over by SDL.
  SdlSurface staging_;
  std::optional<PictureMap> map_;
  std::vector<PixelRect> changes_;  // frame pixels, not yet in the window
  std::vector<SDL_Rect> sent_;
  bool redraw_ = true;
};

}  // namespace velumo
