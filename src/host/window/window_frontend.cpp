#include "host/window/window_frontend.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/frame/frame_composer.hpp"
#include "host/process/warnings.hpp"
#include "host/window/display_watch.hpp"
#include "host/window/gpu_presenter.hpp"
#include "host/window/handed_over_window.hpp"
#include "host/window/presenter.hpp"
#include "host/window/processor_presenter.hpp"
#include "host/window/screenshot_folder.hpp"
#include "host/window/sdl_handles.hpp"
#include "host/window/video_start.hpp"
#include "host/window/window_bell.hpp"
#include "host/window/window_keys.hpp"
#include "host/window/window_layout.hpp"
#include "host/window/window_manager.hpp"

namespace velumo {

namespace {

constexpr char TITLE[] = "velumo";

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
  WindowFrontend(const WindowSettings& settings, const Font& font, unsigned long handed_over,
                 bool black_at_end)
      : font_(font),
        handed_over_(handed_over),
        black_at_end_(black_at_end),
        aspect_(settings.aspect),
        picture_(picture_size(settings.aspect)),
        scale_(settings.scale),
        fill_(settings.scale_fill),
        fullscreen_(handed_over == 0 && settings.fullscreen) {}

  ~WindowFrontend() override {
    if (display_lost_) {
      abandon_display();
      return;
    }
    presenter_.reset();
    window_.reset();
    bell_.reset();
    SDL_Quit();
  }

  Fallible<void> open();
  Fallible<void> open_handed_over();
  // The display went away while the window was being made: the run ends at its first frame.
  void lose_display() { display_lost_ = true; }

  bool shows_frames() const override { return true; }
  void show(const Screen& screen, std::uint64_t timeline_ns) override;
  std::uint64_t frames_shown() const override { return frames_shown_; }
  void gather_keys(KeyBuffer& buffer) override;
  bool can_deliver_keys() const override { return !closed_; }
  void wait(int timeout_ms) override;
  bool closed() const override { return closed_; }
  void finish(const Screen&) override;
  void ring_bell() override {
    if (!closed_) bell_->ring();
  }

 private:
  Fallible<void> finish_opening();
  // With the display gone every call into it would fail, freeing included; the process ends
  // right after.
  void abandon_display();
  void handle(const SDL_Event& event, KeyBuffer& buffer);
  void run(WindowCommand command);
  PixelSize window_size(PixelSize usable);
  void set_fullscreen(bool on);
  PictureFit fit() const {
    if (handed_over_ != 0) return PictureFit::stretched;
    return fill_ ? PictureFit::smooth : PictureFit::whole_scale;
  }

  const Font& font_;
  // The handed-over window's X id, 0 when the window is the program's own. Its keys and mouse
  // belong to whoever handed it over (a screensaver ends the run by SIGTERM), and its size is
  // theirs.
  const unsigned long handed_over_;
  // The root window is the desktop's background: the last frame is not left on it.
  const bool black_at_end_;
  const Aspect aspect_;
  const PixelSize picture_;
  const std::optional<int> scale_;
  const bool fill_;
  bool fullscreen_;
  // Where there is no window manager to make the window full screen, it is made the screen's
  // size itself, without a border, and put back where it was afterwards. Asked of the server
  // (several round trips) only when the window first goes full screen.
  std::optional<bool> managed_fullscreen_;
  SDL_Rect windowed_{};

  // Declared before the presenter, freed after it: the presenter draws in the window.
  SdlWindow window_;
  std::unique_ptr<Presenter> presenter_;
  FrameComposer composer_{font_};  // its frame is what the window shows now, for F12

  WindowKeyboard keyboard_;
  WindowKeyOutcome outcome_;
  std::unique_ptr<WindowBell> bell_ = std::make_unique<WindowBell>();
  bool closed_ = false;
  bool display_lost_ = false;
  std::uint64_t frames_shown_ = 0;
};

PixelSize WindowFrontend::window_size(PixelSize usable) {
  const NewWindowSize chosen = new_window_size(picture_, scale_, fill_, usable);
  if (!chosen.warning.empty()) warn(chosen.warning);
  return chosen.size;
}

Fallible<void> WindowFrontend::open() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
  const PixelSize size = window_size({usable.w, usable.h});
  window_.reset(SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                 size.height, SDL_WINDOW_RESIZABLE));
  if (!window_) return Failure{std::string("cannot open a window: ") + SDL_GetError()};
  SDL_SetWindowMinimumSize(window_.get(), std::min(size.width, picture_.width),
                           std::min(size.height, picture_.height));
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  VELUMO_TRY(finish_opening());
  // Only now: a renderer may have made the window anew, where it first stood.
  if (fullscreen_ && !display_lost_) set_fullscreen(true);
  return {};
}

void WindowFrontend::finish(const Screen&) {
  if (black_at_end_ && !display_lost_ && presenter_) presenter_->blank();
}

void WindowFrontend::abandon_display() {
  if (presenter_) presenter_->abandon_display();
  abandon(window_);
}

void WindowFrontend::set_fullscreen(bool on) {
  SDL_Window* const window = window_.get();
  fullscreen_ = on;
  presenter_->redraw();
  if (!managed_fullscreen_) managed_fullscreen_ = window_manager_makes_full_screen(window);
  if (*managed_fullscreen_) {
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  if (on) {
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen) != 0) {
      return;
    }
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    SDL_RaiseWindow(window);
  } else if (windowed_.w > 0) {
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
  }
}

Fallible<void> WindowFrontend::open_handed_over() {
  window_.reset(SDL_CreateWindowFrom(
      reinterpret_cast<const void*>(static_cast<std::uintptr_t>(handed_over_))));
  if (!window_) return Failure{std::string("cannot draw in the window given: ") + SDL_GetError()};
  // Its keys are not the program's, and its pointer is the screensaver's to show or hide.
  SDL_StopTextInput();
  follow_handed_over_window(window_.get(), display_lost_);
  return finish_opening();
}

Fallible<void> WindowFrontend::finish_opening() {
  // Watched from the moment the window is there: making a renderer can take a second on a slow
  // machine, and a display that goes away meanwhile ends the run in order at its first frame.
  watch_window(window_.get());
  // A renderer would have SDL make the window anew with GL's visual, and a handed-over window
  // cannot be made anew: it is drawn by the processor.
  if (handed_over_ == 0) presenter_ = make_gpu_presenter(window_.get(), aspect_, fill_);
  if (display_lost()) display_lost_ = true;
  if (display_lost_) return {};
  if (!presenter_) presenter_ = std::make_unique<ProcessorPresenter>(window_.get(), aspect_, fit());
  // A GL renderer has SDL make the X window anew, with GL's visual: the new one is watched.
  watch_window(window_.get());
  if (!presenter_->prepare()) return Failure{"cannot draw in the window: " + drawing_trouble()};
  // Black from the first moment, before the program has drawn anything. The list of changes is
  // no temporary: this runs in a start-up step, where nothing with a destructor may live across
  // a call to the display.
  static const std::vector<PixelRect> NO_CHANGES;
  presenter_->update(composer_.frame(), NO_CHANGES);
  return {};
}

void WindowFrontend::show(const Screen& screen, std::uint64_t timeline_ns) {
  if (display_lost()) display_lost_ = true;
  if (display_lost_) closed_ = true;
  if (closed_) return;
  composer_.compose(screen, timeline_ns);
  const std::vector<PixelRect>& changed = composer_.changed_rects();
  // A minimised window is not drawn: some systems hold a present there until it shows again.
  if (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    // Shown again, it is drawn whole; what changed meanwhile need not be kept.
    if (!changed.empty()) presenter_->resend();
    return;
  }
  if (presenter_->update(composer_.frame(), changed)) ++frames_shown_;
}

void WindowFrontend::gather_keys(KeyBuffer& buffer) {
  if (display_lost()) display_lost_ = true;
  if (display_lost_) closed_ = true;
  if (closed_) return;
  keep_watching_display();
  // Each event is read in a step of its own: SDL's X11 code uses what Xlib returns unchecked
  // (the keyboard's modifier map among it), and Xlib returns nothing once the server is gone.
  // It is handled after the step, where the strings and files of its handling may live.
  while (!closed_) {
    struct Polling {
      SDL_Event event;
      bool polled;
    } polling{};
    const bool kept = run_unless_display_lost(
        [](void* context) {
          auto& p = *static_cast<Polling*>(context);
          p.polled = SDL_PollEvent(&p.event) != 0;
        },
        &polling);
    if (!kept) {
      display_lost_ = closed_ = true;
      return;
    }
    if (!polling.polled) return;
    handle(polling.event, buffer);
  }
}

void WindowFrontend::wait(int timeout_ms) {
  if (closed_ || display_lost_) return;
  // Waiting reads the events as gathering keys does, in a step of its own for the same reason.
  if (!run_unless_display_lost(
          [](void* timeout) { SDL_WaitEventTimeout(nullptr, *static_cast<int*>(timeout)); },
          &timeout_ms)) {
    display_lost_ = closed_ = true;
  }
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
          presenter_->redraw();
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
      // The textures' contents are gone; the plane is sent again at the next update.
      presenter_->resend();
      return;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
      if (handed_over_ != 0) return;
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
      if (handed_over_ == 0) set_fullscreen(!fullscreen_);
      break;
    case WindowCommand::save_screenshot: {
      if (const Fallible<std::filesystem::path> path =
              save_screenshot(composer_.frame(), pictures_folder())) {
        std::fprintf(stderr, "velumo: screenshot saved as %s\n", path->c_str());
      } else {
        warn(path.failure().message);  // the run goes on
      }
      break;
    }
  }
}

}  // namespace

Fallible<void> graphical_display_available() {
  // Left running: the window that follows starts on it at no further cost.
  return start_video(false, false);
}

Fallible<std::unique_ptr<InteractiveFrontend>> make_window_frontend(const WindowSettings& settings,
                                                                    const Font& font) {
  const Fallible<HandedOverWindow> named = handed_over_window(settings);
  VELUMO_TRY(named);
  unsigned long handed_over = 0;
  if (named->kind != HandedOverWindow::Kind::none) {
    const Fallible<unsigned long> x_window = handed_over_x_window(*named);
    VELUMO_TRY(x_window);
    handed_over = *x_window;
  }
  const Fallible<void> video =
      SDL_WasInit(SDL_INIT_VIDEO) == 0 ? start_video(true, handed_over != 0) : Fallible<void>{};
  // A display that went away meanwhile is no failure to report: the run ends at its first frame.
  if (!video && !display_lost()) return Failure{"cannot open a window: " + video.failure().message};
  auto frontend = std::make_unique<WindowFrontend>(settings, font, handed_over,
                                                   named->kind == HandedOverWindow::Kind::root);
  if (!video) {
    frontend->lose_display();
    return frontend;
  }
  struct Opening {
    WindowFrontend& frontend;
    bool handed_over;
    Fallible<void> opened;
  } opening{*frontend, handed_over != 0, {}};
  const bool kept = run_unless_display_lost(
      [](void* context) {
        auto& o = *static_cast<Opening*>(context);
        o.opened = o.handed_over ? o.frontend.open_handed_over() : o.frontend.open();
      },
      &opening);
  if (!kept) {
    frontend->lose_display();
    return frontend;
  }
  VELUMO_TRY(opening.opened);
  return frontend;
}

}  // namespace velumo
