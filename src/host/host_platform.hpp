// The host's platform: the timeline that paces the run, the clock, keys and standard output.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host/frontend.hpp"
#include "services/runtime/platform.hpp"

namespace velumo {

struct TimelineSettings {
  std::optional<double> speed;             // timeline seconds per real second; none: never wait
  std::optional<double> duration_seconds;  // the run ends in order after this much timeline time
  std::vector<TimeOfDay> clock_readings;   // given readings in order, the last repeating
  CostTable costs{};
};

class HostPlatform : public Platform {
 public:
  HostPlatform(Frontend& frontend, TimelineSettings settings);

  // The screen to show and the buffer that keys go into, once the machine exists.
  void attach(const Screen& screen, KeyBuffer& keys);

  TimeOfDay time_of_day() override;
  void ring_bell() override;
  int read_input_byte() override;
  void gather_keys(KeyBuffer& buffer) override;
  bool wait_for_key(KeyBuffer& buffer) override;
  void write_standard_output(std::string_view bytes) override;

  std::uint64_t frames_presented() const { return frames_presented_; }
  double real_seconds() const;

 protected:
  void on_deadline() override;

 private:
  using RealClock = std::chrono::steady_clock;

  void frame_tick();
  void present();
  bool should_stop() const;
  std::uint64_t next_deadline() const;

  Frontend& frontend_;
  TimelineSettings settings_;
  const Screen* screen_ = nullptr;
  KeyBuffer* keys_ = nullptr;

  std::optional<std::uint64_t> end_ns_;
  std::uint64_t frame_interval_ns_;
  std::uint64_t next_frame_ns_ = 0;
  RealClock::time_point real_start_;
  RealClock::time_point last_present_;
  std::uint64_t frames_presented_ = 0;
  std::size_t next_reading_ = 0;

  // Redirected standard input, read in blocks.
  std::string input_;
  std::size_t input_next_ = 0;
  bool input_ended_ = false;
};

}  // namespace velumo
