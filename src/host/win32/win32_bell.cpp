#include "host/win32/win32_bell.hpp"

#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace velumo {

namespace {

constexpr int RATE = 22050;
constexpr int BEEP_HZ = 2000;
constexpr double BEEP_SECONDS = 0.1;
constexpr double FADE_SECONDS = 0.002;  // soft edges: a square wave cut off hard clicks
constexpr double LOUDNESS = 0.2;

void put_text(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

void put_number(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> beep_wave(int rate) {
  const int count = static_cast<int>(rate * BEEP_SECONDS);
  const int fade = std::max(1, static_cast<int>(rate * FADE_SECONDS));
  std::vector<std::uint8_t> out;
  put_text(out, "RIFF");
  put_number(out, static_cast<std::uint32_t>(36 + count), 4);
  put_text(out, "WAVEfmt ");
  put_number(out, 16, 4);  // the format block's size
  put_number(out, 1, 2);   // PCM
  put_number(out, 1, 2);   // mono
  put_number(out, static_cast<std::uint32_t>(rate), 4);
  put_number(out, static_cast<std::uint32_t>(rate), 4);  // bytes a second
  put_number(out, 1, 2);                                 // bytes a sample
  put_number(out, 8, 2);                                 // bits a sample
  put_text(out, "data");
  put_number(out, static_cast<std::uint32_t>(count), 4);
  for (int i = 0; i < count; ++i) {
    const double phase = std::fmod(static_cast<double>(i) * BEEP_HZ / rate, 1.0);
    const double envelope =
        std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - 1 - i) / fade});
    const double level = (phase < 0.5 ? LOUDNESS : -LOUDNESS) * envelope;
    out.push_back(static_cast<std::uint8_t>(std::lround(128 + 127 * level)));  // 8-bit: 128 silent
  }
  return out;
}

Win32Bell::Win32Bell() : wave_(beep_wave(RATE)) {}

Win32Bell::~Win32Bell() {
  // The system must stop reading the samples before they go. Only after a ring: the first call
  // into the sound system opens its device, which can take seconds.
  if (rung_) PlaySoundW(nullptr, nullptr, 0);
}

void Win32Bell::ring() {
  rung_ = true;
  // SND_NOSTOP: a beep still sounding is left to end, and this ring is dropped, so that a message
  // with a bell in it, ringing on every pass, never piles beeps up.
  PlaySoundW(reinterpret_cast<LPCWSTR>(wave_.data()), nullptr,
             SND_MEMORY | SND_ASYNC | SND_NOSTOP | SND_NODEFAULT);
}

}  // namespace velumo
