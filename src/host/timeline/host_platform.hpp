// The host's platform: the timeline that paces the run, the clock, keys and standard output.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/frontend.hpp"
#include "host/key_source.hpp"
#include "host/timeline/real_clock.hpp"
#include "services/runtime/machine.hpp"
#include "platform/platform.hpp"

namespace velumo {

struct TimelineSettings {
  std::optional<double> speed;             // timeline seconds per real second; none: never wait
  std::optional<double> duration_seconds;  // the run ends in order after this much timeline time
  std::vector<TimeOfDay> clock_readings;   // given readings in order, the last repeating
  CostTable costs{};
};

// Something that looks at the screen at moments of the timeline it chooses (a recording).
class TimelineSampler {
 public:
  virtual ~TimelineSampler() = default;
  // The next moment it wants to see, in timeline nanoseconds.
  virtual std::uint64_t next_moment_ns() const = 0;
  // Called at the first operation boundary at or after that moment, before a frame is presented
  // there; once for every moment passed, so that none is skipped when one operation spans several.
  virtual void sample(const Screen& screen, std::uint64_t now_ns) = 0;
};

// The parts of the host a run is paced by. keys: where key presses come from (the frontend itself
// for a window or a terminal), or nullptr when none can arrive. clock: real time, as the pacing
// waits for it and the frames and key gatherings are spaced by it.
struct HostParts {
  Frontend& frontend;
  KeySource* keys;
  const RealClock& clock;
};

// The platform and the machine it runs are made together: the machine charges its work to the
// platform, and the platform shows the machine's screen and moves keys into its buffer between
// two operations, so each needs the other from the first operation on.
class HostPlatform : public Platform {
 public:
  HostPlatform(HostParts parts, TimelineSettings settings, const MachineSetup& machine_setup);
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  Machine& machine() { return machine_; }
  const Machine& machine() const { return machine_; }

  // Gives control to `sampler` at its moments, up to the end of the duration; nullptr: no more.
  void set_sampler(TimelineSampler* sampler);

  TimeOfDay time_of_day() override;
  void ring_bell() override;
  int read_input_byte() override;
  void gather_keys(KeyBuffer& buffer) override;
  bool wait_for_key(KeyBuffer& buffer) override;
  void write_standard_output(std::string_view bytes) override;

  std::uint64_t frames_presented() const { return frames_presented_; }
  // As the frontend told it after the last frame presented: it is still known when the frontend
  // has gone.
  std::uint64_t frames_shown() const { return frames_shown_; }

 protected:
  void on_deadline() override;

 private:
  using time_point = RealClock::time_point;

  bool wait_for_input();
  void gather_keys_when_due(KeyBuffer& buffer);
  void gather_keys_now(KeyBuffer& buffer);
  int input_wait_ms() const;
  void pass_waiting_time();
  bool a_frame_has_passed() const;
  void frame_tick();
  void take_samples();
  bool before_end(std::uint64_t moment_ns) const;
  void present_frame();
  bool should_stop() const;
  std::uint64_t next_deadline() const;

  Frontend& frontend_;
  KeySource* keys_;
  const RealClock& clock_;
  TimelineSettings settings_;
  TimelineSampler* sampler_ = nullptr;

  std::optional<std::uint64_t> end_ns_;
  double frame_seconds_;  // real time between frames
  std::uint64_t frame_interval_ns_;
  std::uint64_t next_frame_ns_ = 0;
  time_point real_start_;
  time_point last_present_;
  std::uint64_t key_gather_ns_;  // timeline between two gatherings of keys
  std::uint64_t next_key_gather_ns_ = 0;
  time_point last_key_gather_{};
  std::uint64_t frames_presented_ = 0;
  std::uint64_t frames_shown_ = 0;
  std::size_t next_reading_ = 0;

  // Redirected standard input, read in blocks.
  std::string input_;
  std::size_t input_next_ = 0;
  bool input_ended_ = false;
  bool report_lost_ = false;

  // Made after everything else the platform holds. Making it charges no operation, so the
  // timeline is set up (in the constructor's body) before the machine's first one.
  Machine machine_;
};

}  // namespace velumo
