// SDL's windows, renderers, textures and surfaces, each freed by its owner when it goes.
#pragma once

#include <SDL.h>

#include <memory>

namespace velumo {

template <auto free_handle>
struct SdlFree {
  template <typename Handle>
  void operator()(Handle* handle) const {
    free_handle(handle);
  }
};

using SdlWindow = std::unique_ptr<SDL_Window, SdlFree<SDL_DestroyWindow>>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlFree<SDL_DestroyRenderer>>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlFree<SDL_DestroyTexture>>;
using SdlSurface = std::unique_ptr<SDL_Surface, SdlFree<SDL_FreeSurface>>;

// With the display gone, freeing a handle would call into a connection that is no more (and the
// process ends right after): it is let go unfreed.
template <typename Handle>
void abandon(Handle& handle) {
  (void)handle.release();
}

}  // namespace velumo
