// The bell in the Win32 window: a short beep of about 2 kHz, like the machine's buzzer, played
// by the system in the background so that a ring never holds the run up (Beep() would, for its
// whole length).
#pragma once

#include <cstdint>
#include <vector>

namespace velumo {

class Win32Bell {
 public:
  Win32Bell();
  ~Win32Bell();
  Win32Bell(const Win32Bell&) = delete;
  Win32Bell& operator=(const Win32Bell&) = delete;

  // Without a sound device the bell is silent. A ring while a beep still sounds adds nothing.
  // The sound device is opened at the first ring, so that a run that never rings never waits
  // for it.
  void ring();

 private:
  // A whole RIFF WAVE file in memory; the system reads it while the beep sounds.
  std::vector<std::uint8_t> wave_;
  bool rung_ = false;
};

// The beep as a WAVE file: 8-bit mono samples at `rate` of a square wave with soft edges.
std::vector<std::uint8_t> beep_wave(int rate);

}  // namespace velumo
