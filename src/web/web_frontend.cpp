#include "web/web_frontend.hpp"

#include <emscripten.h>

#include <algorithm>

#include "web/page_bridge.hpp"

namespace velumo {

namespace {

// Keys typed faster than the program takes them wait here; far beyond what the machine's own
// buffer holds, a key held down cannot fill the page's memory.
constexpr std::size_t KEY_QUEUE_LIMIT = 256;

WebFrontend* active_frontend = nullptr;  // the one frontend of the page's one run

// The frame's 0x00RRGGBB pixels as the canvas's R, G, B, A bytes, in the rectangles that changed.
void to_rgba(const Frame& frame, const std::vector<PixelRect>& rects, std::uint8_t* rgba) {
  for (const PixelRect& rect : rects) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const std::uint32_t* from = &frame.pixels[static_cast<std::size_t>(y * FRAME_WIDTH + rect.x)];
      std::uint8_t* to = rgba + (static_cast<std::size_t>(y * FRAME_WIDTH + rect.x) * 4);
      for (int x = 0; x < rect.width; ++x, ++from, to += 4) {
        to[0] = static_cast<std::uint8_t>(*from >> 16);
        to[1] = static_cast<std::uint8_t>(*from >> 8);
        to[2] = static_cast<std::uint8_t>(*from);
        to[3] = 255;
      }
    }
  }
}

}  // namespace

WebFrontend::WebFrontend(const Font& font, PagePixels pixels) : composer_(font), pixels_(pixels) {
  if (pixels_ == PagePixels::rgba_bytes) {
    rgba_.resize(static_cast<std::size_t>(FRAME_WIDTH * FRAME_HEIGHT) * 4);
  }
  active_frontend = this;
}

WebFrontend::~WebFrontend() {
  if (active_frontend == this) active_frontend = nullptr;
}

WebFrontend* WebFrontend::active() {
  return active_frontend;
}

void WebFrontend::key_down(const BrowserKey& key) {
  if (keys_.size() >= KEY_QUEUE_LIMIT) return;
  if (const std::optional<KeyPress> press = keyboard_.press(key)) keys_.push_back(*press);
}

void WebFrontend::show(const Screen& screen, std::uint64_t timeline_ns) {
  composer_.compose(screen, timeline_ns);
  const std::vector<PixelRect>& rects = composer_.changed_rects();
  if (!rects.empty()) {
    const void* pixels = composer_.frame().pixels.data();
    if (pixels_ == PagePixels::rgba_bytes) {
      to_rgba(composer_.frame(), rects, rgba_.data());
      pixels = rgba_.data();
    }
    rects_.clear();
    for (const PixelRect& rect : rects)
      rects_.insert(rects_.end(), {rect.x, rect.y, rect.width, rect.height});
    velumo_page_draw(pixels, rects_.data(), static_cast<int>(rects.size()));
    ++frames_shown_;
  }
  // A run that never waits (speed max, or one behind its time) still lets the browser draw this
  // frame and take keys before it goes on.
  if (!slept_since_show_) velumo_page_yield();
  slept_since_show_ = false;
}

void WebFrontend::gather_keys(KeyBuffer& buffer) {
  while (!keys_.empty()) {
    buffer.push(keys_.front());  // beyond the buffer's capacity a press is lost, as typed
    keys_.pop_front();
  }
}

void WebFrontend::wait(int timeout_ms) {
  if (!keys_.empty()) return;
  emscripten_sleep(static_cast<unsigned>(std::max(timeout_ms, 1)));
  slept_since_show_ = true;
}

std::chrono::steady_clock::duration WebFrontend::sleep_until(
    std::chrono::steady_clock::time_point due) {
  using Clock = std::chrono::steady_clock;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
  if (wait.count() > 0) emscripten_sleep(static_cast<unsigned>(wait.count()));
  slept_since_show_ = true;
  // A hidden page gets its timers late and seldom: what it lost is left out of the timeline, and
  // while it stays hidden the run stands still.
  if (!velumo_page_hidden_since_asked()) return {};
  while (velumo_page_hidden_since_asked()) emscripten_sleep(250);
  return std::max(Clock::duration{}, Clock::now() - due);
}

void WebFrontend::ring_bell() {
  velumo_page_bell();
}

}  // namespace velumo

extern "C" {

// A keydown on the page: flags 1 Shift, 2 Ctrl, 4 Alt, 8 an input method composing.
EMSCRIPTEN_KEEPALIVE void velumo_web_key(const char* key, const char* code, int flags) {
  velumo::WebFrontend* frontend = velumo::WebFrontend::active();
  if (frontend == nullptr || key == nullptr || code == nullptr) return;
  frontend->key_down(
      {key, code, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0});
}
}
