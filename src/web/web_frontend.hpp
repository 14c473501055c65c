// The frontend of the web page: frames drawn on the page's canvas, keys from the page, the bell
// as a beep, and the waits handed back to the browser (ASYNCIFY), which runs the page meanwhile.
#pragma once

#include <deque>
#include <vector>

#include "host/frame/frame_composer.hpp"
#include "host/glyphs/font.hpp"
#include "host/interactive_frontend.hpp"
#include "web/web_keys.hpp"

namespace velumo {

// The form of the frame the page draws from (velumo_page_start_drawing).
enum class PagePixels {
  frame_words,  // the composed frame itself, 0x00RRGGBB
  rgba_bytes,   // a copy as R, G, B, A bytes, converted where the frame changed
};

class WebFrontend : public InteractiveFrontend {
 public:
  WebFrontend(const Font& font, PagePixels pixels);
  ~WebFrontend() override;
  WebFrontend(const WebFrontend&) = delete;
  WebFrontend& operator=(const WebFrontend&) = delete;

  // The frontend keys from the page go to; nullptr when there is none.
  static WebFrontend* active();
  // A keydown on the page.
  void key_down(const BrowserKey& key);

  bool shows_frames() const override { return true; }
  void show(const Screen& screen, std::uint64_t timeline_ns) override;
  std::uint64_t frames_shown() const override { return frames_shown_; }
  void gather_keys(KeyBuffer& buffer) override;
  bool can_deliver_keys() const override { return true; }
  void wait(int timeout_ms) override;
  std::chrono::steady_clock::duration sleep_until(
      std::chrono::steady_clock::time_point due) override;
  void ring_bell() override;

 private:
  FrameComposer composer_;
  PagePixels pixels_;
  std::vector<std::uint8_t> rgba_;  // for rgba_bytes only
  std::vector<std::int32_t> rects_;
  std::uint64_t frames_shown_ = 0;
  bool slept_since_show_ = false;
  WebKeyboard keyboard_;
  std::deque<KeyPress> keys_;
};

}  // namespace velumo
