// The bell in a window: a short beep of about 2 kHz, like the machine's buzzer.
#pragma once

#include <SDL.h>

#include <vector>

namespace velumo {

class WindowBell {
 public:
  WindowBell() = default;
  ~WindowBell();
  WindowBell(const WindowBell&) = delete;
  WindowBell& operator=(const WindowBell&) = delete;

  // The sound device is opened at the first ring, so that a run that never rings never touches
  // it; without one the bell is silent. A ring while a beep still sounds adds nothing.
  void ring();

 private:
  bool open();

  bool tried_ = false;
  bool audio_started_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::vector<float> beep_;
};

}  // namespace velumo
