#include "host/window/window_bell.hpp"

#include <algorithm>
#include <cmath>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace velumo {

namespace {

constexpr int BEEP_HZ = 2000;
constexpr double BEEP_SECONDS = 0.1;
constexpr double FADE_SECONDS = 0.002;  // soft edges: a square wave cut off hard clicks
constexpr float LOUDNESS = 0.2f;

// A square wave, as a buzzer gives, at the device's own rate.
std::vector<float> beep_samples(int rate) {
  const int count = static_cast<int>(rate * BEEP_SECONDS);
  const int fade = std::max(1, static_cast<int>(rate * FADE_SECONDS));
  std::vector<float> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double phase = std::fmod(static_cast<double>(i) * BEEP_HZ / rate, 1.0);
    const double envelope =
        std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - 1 - i) / fade});
    samples[static_cast<std::size_t>(i)] =
        static_cast<float>((phase < 0.5 ? LOUDNESS : -LOUDNESS) * envelope);
  }
  return samples;
}

#if defined(__linux__)
void say_nothing(const char*, int, const char*, int, const char*, ...) {}
#endif

// ALSA's library tells standard error about every step of not finding a sound card. A bell
// without a sound device is silent, and says nothing about it either.
void quieten_sound_library() {
#if defined(__linux__)
  using Reporter = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetReporter = int (*)(Reporter);
  // The library SDL opens is this one: loaded once per process, its reporter is shared.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetReporter>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(say_nothing);
  }
#endif
}

}  // namespace

WindowBell::~WindowBell() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool WindowBell::open() {
  tried_ = true;
  quieten_sound_library();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  audio_started_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  beep_ = beep_samples(got.freq);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowBell::ring() {
  if (!tried_) open();
  if (device_ == 0) return;
  // A message with a bell in it rings on every pass; beeps must not pile up behind each other.
  if (SDL_GetQueuedAudioSize(device_) != 0) return;
  SDL_QueueAudio(device_, beep_.data(), static_cast<Uint32>(beep_.size() * sizeof(float)));
}

}  // namespace velumo
