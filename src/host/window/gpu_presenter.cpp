#include "host/window/gpu_presenter.hpp"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/frame/frame.hpp"
#include "host/window/gl_probe.hpp"
#include "host/window/sdl_handles.hpp"
#include "host/window/window_layout.hpp"

namespace velumo {

namespace {

constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER

bool software_renderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

// A GL that the processor draws (a machine or a virtual display without graphics hardware):
// it costs far more than drawing the picture into the window's pixels directly.
bool draws_on_processor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get_string) return false;
  const auto* name = reinterpret_cast<const char*>(get_string(GL_RENDERER_NAME));
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (std::strstr(name, software)) return true;
  }
  return false;
}

bool on_wayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "wayland") == 0;
}

SDL_Rect sdl_rect(const PixelRect& rect) {
  return {rect.x, rect.y, rect.width, rect.height};
}

const std::vector<PixelRect> WHOLE_FRAME{{0, 0, FRAME_WIDTH, FRAME_HEIGHT}};

class GpuPresenter final : public Presenter {
 public:
  // Takes `renderer`, set up already (make_gpu_presenter).
  GpuPresenter(SDL_Renderer* renderer, Aspect aspect, bool fill, bool can_prescale)
      : aspect_(aspect),
        fill_(fill),
        picture_(picture_size(aspect)),
        renderer_(renderer),
        can_prescale_(can_prescale) {}

  bool prepare() override;
  bool update(const Frame& frame, const std::vector<PixelRect>& changed) override;
  void redraw() override { redraw_ = true; }
  void resend() override { resend_ = true; }
  void abandon_display() override {
    abandon(prescaled_);
    abandon(plane_);
    abandon(renderer_);
  }

 private:
  bool send(const Frame& frame, const std::vector<PixelRect>& parts);
  SDL_Texture* prescaled_plane(const std::vector<PixelRect>& parts);
  void draw(const std::vector<PixelRect>& sent);

  const Aspect aspect_;
  const bool fill_;
  const PixelSize picture_;
  // Declared first, freed last: the textures are the renderer's.
  SdlRenderer renderer_;
  SdlTexture plane_;
  bool can_prescale_ = false;
  // For 4:3 and fill: the plane enlarged by whole pixels, for the one smooth step down to the
  // shown size. It is kept, and only what changed is enlarged again.
  SdlTexture prescaled_;
  int prescale_ = 0;
  bool resend_ = true;
  bool redraw_ = true;
};

// The plane's texture, once; a new texture gets the frame again.
bool GpuPresenter::prepare() {
  if (plane_) return true;
  plane_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                 SDL_TEXTUREACCESS_STREAMING, FRAME_WIDTH, FRAME_HEIGHT));
  if (!plane_) return false;
  SDL_SetTextureScaleMode(plane_.get(), SDL_ScaleModeNearest);
  resend_ = true;
  return true;
}

// The parts of the frame into the plane's texture; false when one did not go.
bool GpuPresenter::send(const Frame& frame, const std::vector<PixelRect>& parts) {
  bool sent = true;
  for (const PixelRect& part : parts) {
    const SDL_Rect area = sdl_rect(part);
    const std::uint32_t* first =
        &frame.pixels[static_cast<std::size_t>(part.y) * FRAME_WIDTH + part.x];
    if (SDL_UpdateTexture(plane_.get(), &area, first,
                          static_cast<int>(sizeof(std::uint32_t)) * FRAME_WIDTH) != 0) {
      sent = false;
    }
  }
  return sent;
}

bool GpuPresenter::update(const Frame& frame, const std::vector<PixelRect>& changed) {
  const std::vector<PixelRect>& parts = resend_ ? WHOLE_FRAME : changed;
  if (parts.empty() && !redraw_) return false;
  // What did not go is sent whole next time.
  resend_ = !send(frame, parts);
  draw(parts);
  return true;
}

// The prescaled plane with the parts of the plane just sent enlarged into it; nullptr where the
// renderer cannot draw into a texture.
SDL_Texture* GpuPresenter::prescaled_plane(const std::vector<PixelRect>& parts) {
  if (!can_prescale_) return nullptr;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  const PixelRect shown = fitted_placement(picture_, {width, height});
  const int factor = fill_ ? prescale_factor({shown.width, shown.height})
                           : nearest_factor(aspect_, {width, height});
  const std::vector<PixelRect>* enlarged = &parts;
  if (!prescaled_ || factor != prescale_) {
    prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_TARGET, FRAME_WIDTH * factor,
                                       FRAME_HEIGHT * factor));
    if (!prescaled_) {
      can_prescale_ = false;
      return nullptr;
    }
    SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
    prescale_ = factor;
    enlarged = &WHOLE_FRAME;
  }
  if (enlarged->empty()) return prescaled_.get();
  SDL_SetRenderTarget(renderer_.get(), prescaled_.get());
  for (const PixelRect& part : *enlarged) {
    const SDL_Rect from = sdl_rect(part);
    const SDL_Rect to{part.x * factor, part.y * factor, part.width * factor, part.height * factor};
    SDL_RenderCopy(renderer_.get(), plane_.get(), &from, &to);
  }
  SDL_SetRenderTarget(renderer_.get(), nullptr);
  return prescaled_.get();
}

void GpuPresenter::draw(const std::vector<PixelRect>& sent) {
  SDL_Texture* source = plane_.get();
  if (aspect_ == Aspect::four_to_three || fill_) {
    if (SDL_Texture* prescaled = prescaled_plane(sent)) source = prescaled;
  }
  // Graphics hardware leaves the bars undefined after every present.
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), source, nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
  redraw_ = false;
}

}  // namespace

std::unique_ptr<Presenter> make_gpu_presenter(SDL_Window* window, Aspect aspect, bool fill) {
  // Unasked, GL is tried only where hardware may draw it: loading a GL driver only to learn the
  // processor draws it costs more than it could save.
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  const bool renderer_asked = asked && *asked;
  if (!renderer_asked && !gl_may_be_hardware(window)) return nullptr;
  // Presenting at the display's refresh is what keeps a frame from tearing; where no renderer
  // offers that, a picture that tears is still better than none. A Wayland compositor shows only
  // whole frames anyway, and waiting for its refresh there holds the run back whenever it
  // repaints late or not at all (a hidden window).
  const Uint32 vsync = on_wayland() ? 0 : SDL_RENDERER_PRESENTVSYNC;
  // This runs in a step of the window's start-up, which a display that goes away leaves by a
  // jump (display_watch.hpp): until the presenter owns it, the renderer is a plain pointer, as
  // nothing with a destructor may live here across a call to the display.
  SDL_Renderer* renderer = nullptr;
  for (const Uint32 wanted : {vsync | SDL_RENDERER_TARGETTEXTURE, vsync, Uint32{0}}) {
    if (renderer) break;
    renderer = SDL_CreateRenderer(window, -1, wanted);
  }
  if (!renderer) return nullptr;
  // Wayland gives a window no pixels of its own: SDL makes them a texture drawn by a GL renderer
  // of its own, so there a GL that the processor draws is kept, as the cheaper of the two.
  const bool processor_drawn =
      renderer_asked ? software_renderer(renderer) : draws_on_processor(renderer) && !on_wayland();
  if (processor_drawn) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const bool can_prescale = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  // Black bars around a picture at a whole scale, whatever size the window is given.
  const PixelSize picture = picture_size(aspect);
  SDL_RenderSetLogicalSize(renderer, picture.width, picture.height);
  SDL_RenderSetIntegerScale(renderer, fill ? SDL_FALSE : SDL_TRUE);
  return std::make_unique<GpuPresenter>(renderer, aspect, fill, can_prescale);
}

}  // namespace velumo
