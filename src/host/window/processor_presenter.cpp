#include "host/window/processor_presenter.hpp"

namespace velumo {

// The window's pixels for its size now. SDL makes them anew when the window changes size; new
// pixels, or a new size, get the whole picture and its bars again.
bool ProcessorPresenter::fit_window_pixels() {
  SDL_Surface* pixels = SDL_GetWindowSurface(window_);
  if (!pixels) return false;
  const PixelSize size{pixels->w, pixels->h};
  if (pixels == window_pixels_ && map_ && map_->output() == size) return true;
  window_pixels_ = pixels;
  // A handed-over window can be any size, a settings dialog's small preview among them: there
  // the picture fills it as far as the aspect allows, smaller than the plane if need be. The
  // program's own window shows it at a whole scale.
  map_.emplace(aspect_, size, fit_);
  staging_.reset();
  if (pixels->format->format != SDL_PIXELFORMAT_RGB888) {
    staging_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888));
    if (!staging_) return false;
  }
  redraw_ = true;
  return true;
}

bool ProcessorPresenter::update(const Frame& frame, const std::vector<PixelRect>& changed) {
  changes_.insert(changes_.end(), changed.begin(), changed.end());
  if (!fit_window_pixels()) return false;
  if (!redraw_ && changes_.empty()) return false;
  SDL_Surface* const target = staging_ ? staging_.get() : window_pixels_;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  sent_.clear();
  if (redraw_) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    paint_picture(frame, *map_, {0, 0, FRAME_WIDTH, FRAME_HEIGHT}, target->pixels, target->pitch);
    sent_.push_back({0, 0, target->w, target->h});
  } else {
    for (const PixelRect& change : changes_) {
      const PixelRect drawn = paint_picture(frame, *map_, change, target->pixels, target->pitch);
      if (!drawn.empty()) sent_.push_back({drawn.x, drawn.y, drawn.width, drawn.height});
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (staging_) {
    for (const SDL_Rect& rect : sent_) {
      SDL_Rect to = rect;
      SDL_BlitSurface(staging_.get(), &rect, window_pixels_, &to);
    }
  }
  changes_.clear();
  redraw_ = false;
  // A window that has just changed size refuses the pixels made for its old size; they are made
  // anew for its new size, and drawn whole.
  if (sent_.empty()) return false;
  if (SDL_UpdateWindowSurfaceRects(window_, sent_.data(), static_cast<int>(sent_.size())) != 0) {
    redraw_ = true;
    return false;
  }
  return true;
}

void ProcessorPresenter::blank() {
  if (!fit_window_pixels()) return;
  SDL_FillRect(window_pixels_, nullptr, SDL_MapRGB(window_pixels_->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window_);
}

}  // namespace velumo
