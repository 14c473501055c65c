// A frontend: where the screen is shown (a window, a terminal, nowhere). Keys come from a
// KeySource (host/key_source.hpp), which a window or a terminal is as well.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "services/screen/screen.hpp"

namespace velumo {

class Frontend {
 public:
  virtual ~Frontend() = default;

  // Whether show() shows anything; a frontend that shows nothing is never asked to.
  virtual bool shows_frames() const = 0;
  // Shows the screen as it is now; timeline_ns decides the blink phase.
  virtual void show(const Screen& screen, std::uint64_t timeline_ns) = 0;
  // The frames show() has really sent to the display or terminal: one that found nothing new
  // to show, or came before the frontend would take another, sends none.
  virtual std::uint64_t frames_shown() const { return 0; }
  // The shortest time between the frames it shows, in seconds: being asked more often would only
  // cost the time to find the frame is not due yet. Zero for as often as the platform likes.
  virtual double frame_seconds() const { return 0; }

  // Waits until `due` in a paced run, and returns how long the run was held up beyond it on top
  // (a page in a hidden tab), which the timeline leaves out instead of catching up on.
  virtual std::chrono::steady_clock::duration sleep_until(
      std::chrono::steady_clock::time_point due) {
    std::this_thread::sleep_until(due);
    return {};
  }
  // The user closed the window, or the display went away: the run ends in order.
  virtual bool closed() const { return false; }

  virtual void ring_bell() {}
  // After the console restoration: the host's console is given back, showing the final screen.
  virtual void finish(const Screen& screen) { (void)screen; }
  // Whether the user still sees the text layer after the end (so a report needs no repeating).
  virtual bool leaves_text_visible() const { return false; }
};

}  // namespace velumo
