#include "host/window/window_frontend.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "host/command_line/error_text.hpp"
#include "host/frame/frame.hpp"
#include "host/frame/frame_composer.hpp"
#include "host/window/display_watch.hpp"
#include "host/window/foreign_window.hpp"
#include "host/window/gl_probe.hpp"
#include "host/window/screenshot_folder.hpp"
#include "host/window/video_drivers.hpp"
#include "host/window/window_bell.hpp"
#include "host/window/window_keys.hpp"
#include "host/window/window_layout.hpp"
#include "host/window/window_manager.hpp"

namespace velumo {

namespace {

constexpr char TITLE[] = "velumo";
constexpr unsigned GL_RENDERER_NAME = 0x1F01;  // GL_RENDERER
// How long a Wayland compositor is given to tell what it offers before its driver is tried.
constexpr auto WAYLAND_LOOK_BOUND = std::chrono::milliseconds(2000);

bool display_named() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// SDL's video drivers that show nothing: it falls back to the first when no display answers.
bool shows_nothing(const char* driver) {
  if (!driver) return false;
  for (const char* invisible : {"offscreen", "dummy", "evdev"}) {
    if (std::strcmp(driver, invisible) == 0) return true;
  }
  return false;
}

// The video driver the user named in SDL_VIDEODRIVER, or nullptr.
const char* driver_asked_for() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && *driver ? driver : nullptr;
}

// The display the window would open on, as an error line names it.
std::string display_description() {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    if (!named.empty()) named += " or ";
    named += std::string(variable) + "=\"" + file_name_for_message(value) + "\"";
  }
  return named.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                       : "no graphical display answers at " + named;
}

// Settings that must be made before the video system starts.
void prepare_video() {
  // SIGINT is no break for this program and SIGTERM ends it through the host's own handlers;
  // SDL's would turn both into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Left to the compositor, a window is presented without tearing.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A display program in full screen stays there when the focus goes to another screen.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Where the system leaves it to the program, an input method still shows what it composes.
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // Drawn by the processor, the window goes straight to the display server, not through a GL
  // that the processor would draw as well.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Where GL is drawn by the processor (Mesa's llvmpipe, all there is on Wayland without
  // graphics hardware), its worker threads cost more in hand-overs than a picture this small
  // gains from them: measured, 30% of a core with them and 18% without.
  setenv("LP_NUM_THREADS", "0", 0);
}

// The drivers that can work here, in the order they are tried; false with the reason when none.
bool choose_drivers(bool x11_only, std::string& error) {
  const VideoDrivers drivers = choose_video_drivers(
      video_environment_now(x11_only), [] { return look_at_wayland(WAYLAND_LOOK_BOUND); });
  if (drivers.order.empty()) {
    error = drivers.refusal;
    return false;
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.order.c_str(), SDL_HINT_OVERRIDE);
  return true;
}

enum class VideoStart { started, failed, display_lost };

// The video system on a display that shows what is drawn. When no display answers, SDL goes on
// to a driver that draws into memory: a run that nobody sees. That driver is taken only when
// `invisible_allowed` and the user named it in SDL_VIDEODRIVER. `x11_only`: an X window to draw
// in was named.
VideoStart start_video(bool invisible_allowed, bool x11_only, std::string& error) {
  const char* asked = driver_asked_for();
  const bool asked_invisible = invisible_allowed && shows_nothing(asked);
  if (!asked_invisible && !display_named()) {
    error = display_description();
    return VideoStart::failed;
  }
  if (!choose_drivers(x11_only, error)) return VideoStart::failed;
  prepare_video();
  // Before SDL's first call to the display: a display that goes away from here on ends the run in
  // order, never by Xlib's exit or a crash in a library that goes on without it.
  guard_display_errors();
  int result = -1;
  const bool kept = run_unless_display_lost(
      [](void* out) { *static_cast<int*>(out) = SDL_InitSubSystem(SDL_INIT_VIDEO); }, &result);
  if (!kept) {
    error = display_description() + " (it went away while the window was being made)";
    return VideoStart::display_lost;
  }
  if (result != 0) {
    error = display_description();  // SDL itself says only that the driver is not available
    return VideoStart::failed;
  }
  if (shows_nothing(SDL_GetCurrentVideoDriver()) && !asked_invisible) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = asked ? "SDL_VIDEODRIVER=\"" + file_name_for_message(asked) +
                        "\" shows nothing (taken only with --display=window)"
                  : display_description();
    return VideoStart::failed;
  }
  return VideoStart::started;
}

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

// SDL's message, or where it gave none (a window with neither pixels nor a renderer), that.
std::string drawing_trouble() {
  const char* said = SDL_GetError();
  if (said && *said) return said;
  const char* driver = SDL_GetCurrentVideoDriver();
  return std::string("the video driver ") + (driver ? driver : "") +
         " offers neither a renderer nor the window's pixels";
}

class WindowFrontend final : public InteractiveFrontend {
 public:
  WindowFrontend(const WindowSettings& settings, const Font& font, unsigned long adopted,
                 bool black_at_end)
      : font_(font),
        adopted_(adopted),
        black_at_end_(black_at_end),
        aspect_(settings.aspect),
        picture_(picture_size(settings.aspect)),
        scale_(settings.scale),
        fill_(settings.scale_fill),
        fullscreen_(adopted == 0 && settings.fullscreen) {}

  ~WindowFrontend() override {
    // With the display gone every call into it would fail; the process ends right after.
    if (display_lost_) return;
    if (staging_) SDL_FreeSurface(staging_);
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (plane_texture_) SDL_DestroyTexture(plane_texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    bell_.reset();
    SDL_Quit();
  }

  bool open(std::string& error);
  bool open_adopted(std::string& error);
  // The display went away while the window was being made: the run ends at its first frame.
  void lose_display() { display_lost_ = true; }

  bool shows_frames() const override { return true; }
  void present(const Screen& screen, std::uint64_t timeline_ns) override;
  std::uint64_t frames_shown() const override { return frames_shown_; }
  void pump(KeyBuffer& buffer) override;
  bool can_deliver_keys() const override { return !closed_; }
  void wait(int timeout_ms) override {
    if (!closed_ && !display_lost_) SDL_WaitEventTimeout(nullptr, timeout_ms);
  }
  bool closed() const override { return closed_; }
  void finish(const Screen&) override;
  void ring_bell() override {
    if (!closed_) bell_->ring();
  }

 private:
  void make_renderer();
  bool finish_opening(std::string& error);
  bool fit_plane_texture();
  void upload_frame();
  void draw();
  SDL_Texture* prescaled_plane();
  bool fit_window_pixels();
  // Whether anything was sent to the window.
  bool draw_on_processor();
  void handle(const SDL_Event& event, KeyBuffer& buffer);
  void run(WindowCommand command);
  PixelSize window_size(PixelSize usable);
  void set_fullscreen(bool on);
  PictureFit fit() const {
    if (adopted_ != 0) return PictureFit::stretched;
    return fill_ ? PictureFit::smooth : PictureFit::whole_scale;
  }

  const Font& font_;
  // The X window handed over, 0 when the window is the program's own. Its keys and mouse belong
  // to whoever handed it over (a screensaver ends the run by SIGTERM), and its size is theirs.
  const unsigned long adopted_;
  // The root window is the desktop's background: the last frame is not left on it.
  const bool black_at_end_;
  const Aspect aspect_;
  const PixelSize picture_;
  const std::optional<int> scale_;
  const bool fill_;
  bool fullscreen_;
  // Where there is no window manager to make the window full screen, it is made the screen's
  // size itself, without a border, and put back where it was afterwards.
  bool managed_fullscreen_ = true;
  SDL_Rect windowed_{};

  SDL_Window* window_ = nullptr;
  // With graphics hardware the plane goes to a texture of its own size and the hardware enlarges
  // it. Drawn by the processor there is no renderer: the picture is drawn at its shown size
  // straight into the window's own pixels (on X, memory shared with the server), and only where
  // it changed, so that a frame costs a copy of what changed and nothing more.
  bool software_ = false;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* plane_texture_ = nullptr;
  bool can_prescale_ = false;
  SDL_Texture* prescaled_ = nullptr;  // 4:3 only
  int prescale_ = 0;

  SDL_Surface* window_pixels_ = nullptr;  // the window's, as SDL last gave them
  // 32-bit xRGB pixels to draw in when the window's have another layout, copied over by SDL.
  SDL_Surface* staging_ = nullptr;
  std::optional<PictureMap> map_;
  std::vector<PixelRect> changes_;  // of the frame, not yet in the window
  std::vector<SDL_Rect> sent_;

  FrameComposer composer_{font_};  // its frame is what the window shows now, for F12
  bool upload_ = true;
  bool redraw_ = true;

  WindowKeyboard keyboard_;
  WindowKeyOutcome outcome_;
  std::unique_ptr<WindowBell> bell_ = std::make_unique<WindowBell>();
  bool closed_ = false;
  bool display_lost_ = false;
  std::uint64_t frames_shown_ = 0;
};

// The window's size on a desktop whose usable area (without panels and docks) is `usable`, or
// unknown when that is 0 x 0: the scale asked for, if it fits.
PixelSize WindowFrontend::window_size(PixelSize usable) {
  const bool known = usable.width > 0 && usable.height > 0;
  if (fill_ && known) {
    const PixelRect fitted = fitted_placement(
        picture_, {std::max(picture_.width, usable.width - DESKTOP_MARGIN_WIDTH),
                   std::max(picture_.height, usable.height - DESKTOP_MARGIN_HEIGHT)});
    return {fitted.width, fitted.height};
  }
  int scale = known ? default_scale(picture_, usable) : 1;
  if (scale_ && (!known || *scale_ <= scale)) {
    scale = *scale_;
  } else if (scale_) {
    // Rows off the screen help nobody; the largest scale that fits does what was meant.
    std::fprintf(stderr, "velumo: --scale=%d does not fit the screen (%dx%d free): scale %d\n",
                 *scale_, usable.width, usable.height, scale);
  }
  return {picture_.width * scale, picture_.height * scale};
}

bool WindowFrontend::open(std::string& error) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const PixelSize size = window_size({usable.w, usable.h});
  window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, std::min(size.width, picture_.width),
                           std::min(size.height, picture_.height));
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  if (!finish_opening(error)) return false;
  // Only now: a renderer may have made the window anew, where it first stood.
  managed_fullscreen_ = window_manager_makes_full_screen(window_);
  if (fullscreen_ && !display_lost_) set_fullscreen(true);
  return true;
}

void WindowFrontend::finish(const Screen&) {
  // The root window is drawn by the processor, as every window handed over is.
  if (!black_at_end_ || display_lost_ || !software_ || !fit_window_pixels()) return;
  SDL_FillRect(window_pixels_, nullptr, SDL_MapRGB(window_pixels_->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window_);
}

void WindowFrontend::set_fullscreen(bool on) {
  fullscreen_ = on;
  redraw_ = true;
  if (managed_fullscreen_) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  if (on) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) {
      return;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SDL_RaiseWindow(window_);
  } else if (windowed_.w > 0) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

bool WindowFrontend::open_adopted(std::string& error) {
  window_ =
      SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(adopted_)));
  if (!window_) {
    error = std::string("cannot draw in the window given: ") + SDL_GetError();
    return false;
  }
  // Its keys are not the program's, and its pointer is the screensaver's to show or hide.
  SDL_StopTextInput();
  follow_adopted_window(window_, display_lost_);
  return finish_opening(error);
}

bool WindowFrontend::finish_opening(std::string& error) {
  // Watched from the moment the window is there: making a renderer can take a second on a slow
  // machine, and a display that goes away meanwhile ends the run in order at its first frame.
  watch_window(window_);
  make_renderer();
  if (display_lost_ || display_lost()) return true;
  // A GL renderer has SDL make the X window anew, with GL's visual: the new one is watched.
  watch_window(window_);
  if (software_ ? !fit_window_pixels() : !fit_plane_texture()) {
    error = "cannot draw in the window: " + drawing_trouble();
    return false;
  }
  // Black from the first moment, before the program has drawn anything.
  if (software_) {
    draw_on_processor();
  } else {
    upload_frame();
    draw();
  }
  return true;
}

void WindowFrontend::make_renderer() {
  // A GL renderer would have SDL make the window anew with GL's visual, and a window that is not
  // the program's own cannot be made anew: it is drawn by the processor.
  if (adopted_ != 0) {
    software_ = true;
    return;
  }
  // A renderer named in SDL_RENDER_DRIVER is made and kept as named, GL drawn by the processor
  // too (SDL's own software renderer is this window's processor path). Unasked, GL is tried only
  // where hardware may draw it: loading a GL driver only to learn the processor draws it costs
  // more than it could save.
  const char* asked = std::getenv("SDL_RENDER_DRIVER");
  const bool renderer_asked = asked && *asked;
  if (!renderer_asked && !gl_may_be_hardware(window_)) {
    software_ = true;
    return;
  }
  // Presenting at the display's refresh is what keeps a frame from tearing; where no renderer
  // offers that, a picture that tears is still better than none. A Wayland compositor shows only
  // whole frames anyway, and waiting for its refresh there holds the run back whenever it
  // repaints late or not at all (a hidden window).
  const Uint32 vsync = on_wayland() ? 0 : SDL_RENDERER_PRESENTVSYNC;
  for (const Uint32 wanted : {vsync | SDL_RENDERER_TARGETTEXTURE, vsync, Uint32{0}}) {
    if (renderer_) break;
    renderer_ = SDL_CreateRenderer(window_, -1, wanted);
  }
  // Wayland gives a window no pixels of its own: SDL makes them a texture drawn by a GL renderer
  // of its own, so there a GL that the processor draws is kept, as the cheaper of the two.
  const bool processor_drawn =
      renderer_ && (renderer_asked ? software_renderer(renderer_)
                                   : draws_on_processor(renderer_) && !on_wayland());
  if (processor_drawn) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (!renderer_) {
    software_ = true;
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  can_prescale_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  // Black bars around a picture at a whole scale, whatever size the window is given.
  SDL_RenderSetLogicalSize(renderer_, picture_.width, picture_.height);
  SDL_RenderSetIntegerScale(renderer_, fill_ ? SDL_FALSE : SDL_TRUE);
}

// The plane's texture, once; a new texture gets the frame again.
bool WindowFrontend::fit_plane_texture() {
  if (plane_texture_) return true;
  plane_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     FRAME_WIDTH, FRAME_HEIGHT);
  if (!plane_texture_) return false;
  SDL_SetTextureScaleMode(plane_texture_, SDL_ScaleModeNearest);
  upload_ = true;
  return true;
}

// The window's pixels for its size now. SDL makes them anew when the window changes size; new
// pixels, or a new size, get the whole picture and its bars again.
bool WindowFrontend::fit_window_pixels() {
  SDL_Surface* pixels = SDL_GetWindowSurface(window_);
  if (!pixels) return false;
  const PixelSize size{pixels->w, pixels->h};
  if (pixels == window_pixels_ && map_ && map_->output() == size) return true;
  window_pixels_ = pixels;
  // A window handed over can be any size, a settings dialog's small preview among them: there
  // the picture fills it as far as the aspect allows, smaller than the plane if need be. The
  // program's own window shows it at a whole scale.
  map_.emplace(aspect_, size, fit());
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  if (pixels->format->format != SDL_PIXELFORMAT_RGB888) {
    staging_ =
        SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
    if (!staging_) return false;
  }
  redraw_ = true;
  return true;
}

void WindowFrontend::present(const Screen& screen, std::uint64_t timeline_ns) {
  if (display_lost()) display_lost_ = true;
  if (display_lost_) closed_ = true;
  if (closed_) return;
  composer_.compose(screen, timeline_ns);
  const std::vector<PixelRect>& found = composer_.changed_rects();
  if (!found.empty()) {
    if (software_) {
      changes_.insert(changes_.end(), found.begin(), found.end());
    } else {
      upload_ = true;
    }
  }
  // A minimised window is not drawn: some systems hold a present there until it shows again.
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    // Shown again, it is drawn whole; what changed meanwhile need not be kept.
    if (!changes_.empty()) redraw_ = true;
    changes_.clear();
    return;
  }
  if (software_) {
    if (draw_on_processor()) ++frames_shown_;
    return;
  }
  if (!upload_ && !redraw_) return;
  if (upload_) upload_frame();
  draw();
  ++frames_shown_;
}

bool WindowFrontend::draw_on_processor() {
  if (!fit_window_pixels()) return false;
  if (!redraw_ && changes_.empty()) return false;
  SDL_Surface* const target = staging_ ? staging_ : window_pixels_;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  sent_.clear();
  if (redraw_) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    paint_picture(composer_.frame(), *map_, {0, 0, FRAME_WIDTH, FRAME_HEIGHT}, target->pixels,
                  target->pitch);
    sent_.push_back({0, 0, target->w, target->h});
  } else {
    for (const PixelRect& change : changes_) {
      const PixelRect drawn =
          paint_picture(composer_.frame(), *map_, change, target->pixels, target->pitch);
      if (!drawn.empty()) sent_.push_back({drawn.x, drawn.y, drawn.width, drawn.height});
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (staging_) {
    for (const SDL_Rect& rect : sent_) {
      SDL_Rect to = rect;
      SDL_BlitSurface(staging_, &rect, window_pixels_, &to);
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

void WindowFrontend::upload_frame() {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(plane_texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < FRAME_HEIGHT; ++y) {
    std::memcpy(static_cast<unsigned char*>(pixels) + static_cast<std::size_t>(y) * pitch,
                &composer_.frame().pixels[static_cast<std::size_t>(y) * FRAME_WIDTH],
                sizeof(std::uint32_t) * FRAME_WIDTH);
  }
  SDL_UnlockTexture(plane_texture_);
  upload_ = false;
}

SDL_Texture* WindowFrontend::prescaled_plane() {
  if (!can_prescale_) return nullptr;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PixelRect shown = fitted_placement(picture_, {width, height});
  const int factor = fill_ ? prescale_factor({shown.width, shown.height})
                           : nearest_factor(aspect_, {width, height});
  if (!prescaled_ || factor != prescale_) {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   FRAME_WIDTH * factor, FRAME_HEIGHT * factor);
    if (!prescaled_) {
      can_prescale_ = false;
      return nullptr;
    }
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    prescale_ = factor;
  }
  SDL_SetRenderTarget(renderer_, prescaled_);
  SDL_RenderCopy(renderer_, plane_texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return prescaled_;
}

void WindowFrontend::draw() {
  SDL_Texture* source = plane_texture_;
  if (aspect_ == Aspect::four_to_three || fill_) {
    if (SDL_Texture* prescaled = prescaled_plane()) source = prescaled;
  }
  // Graphics hardware leaves the bars undefined after every present.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  redraw_ = false;
}

void WindowFrontend::pump(KeyBuffer& buffer) {
  if (display_lost()) display_lost_ = true;
  if (display_lost_) closed_ = true;
  if (closed_) return;
  keep_watching_display();
  SDL_Event event;
  while (!closed_ && SDL_PollEvent(&event)) handle(event, buffer);
}

void WindowFrontend::handle(const SDL_Event& event, KeyBuffer& buffer) {
  switch (event.type) {
    case SDL_QUIT:  // also what SDL reports when the display goes away
      closed_ = true;
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          redraw_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          keyboard_.handle(event, 0, outcome_);
          break;
        default:
          break;
      }
      return;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The textures' contents are gone; the plane is sent again at the next present.
      upload_ = true;
      redraw_ = true;
      return;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      if (adopted_ != 0) return;
      break;
    default:
      return;
  }
  outcome_.presses.clear();
  outcome_.commands.clear();
  keyboard_.handle(event, static_cast<Uint16>(SDL_GetModState()), outcome_);
  for (const KeyPress& press : outcome_.presses) buffer.push(press);  // beyond 16: lost
  for (const WindowCommand command : outcome_.commands) run(command);
}

void WindowFrontend::run(WindowCommand command) {
  switch (command) {
    case WindowCommand::toggle_fullscreen:
      if (adopted_ == 0) set_fullscreen(!fullscreen_);
      break;
    case WindowCommand::save_screenshot: {
      std::string error;
      if (const auto path = save_screenshot(composer_.frame(), pictures_folder(), error)) {
        std::fprintf(stderr, "velumo: screenshot saved as %s\n", path->c_str());
      } else {
        std::fprintf(stderr, "velumo: %s\n", error.c_str());
      }
      break;
    }
  }
}

}  // namespace

bool wants_existing_window(const WindowSettings& settings) {
  const char* given = std::getenv("XSCREENSAVER_WINDOW");
  return settings.window_id || settings.root || (given && *given);
}

Fallible<void> graphical_display_available() {
  // Left running: the window that follows starts on it at no further cost.
  std::string why_not;
  if (start_video(false, false, why_not) == VideoStart::started) return {};
  return Failure{why_not};
}

Fallible<std::unique_ptr<InteractiveFrontend>> make_window_frontend(const WindowSettings& settings,
                                                                    const Font& font) {
  std::string error;  // the line of whichever step below fails
  const std::optional<WindowToAdopt> wanted = window_to_adopt(settings, error);
  if (!wanted) return Failure{error};
  unsigned long adopted = 0;
  if (wanted->kind != WindowToAdopt::Kind::none) {
    adopted = existing_x_window(*wanted, error);
    if (adopted == 0) return Failure{error};
  }
  const VideoStart video = SDL_WasInit(SDL_INIT_VIDEO) == 0 ? start_video(true, adopted != 0, error)
                                                            : VideoStart::started;
  if (video == VideoStart::failed) return Failure{"cannot open a window: " + error};
  auto frontend = std::make_unique<WindowFrontend>(settings, font, adopted,
                                                   wanted->kind == WindowToAdopt::Kind::root);
  if (video == VideoStart::display_lost) {
    frontend->lose_display();
    return frontend;
  }
  struct Opening {
    WindowFrontend& frontend;
    bool adopted;
    std::string& error;
    bool opened = false;
  } opening{*frontend, adopted != 0, error};
  const bool kept = run_unless_display_lost(
      [](void* context) {
        auto& o = *static_cast<Opening*>(context);
        o.opened = o.adopted ? o.frontend.open_adopted(o.error) : o.frontend.open(o.error);
      },
      &opening);
  if (!kept) {
    frontend->lose_display();
    return frontend;
  }
  if (!opening.opened) return Failure{error};
  return frontend;
}

}  // namespace velumo
