// The host's timeline against real time: when frames are shown and at which real moment, how the
// speed spreads them, where a duration or a stop ends the run, and which moments a recording sees.
// Real time is a clock the test moves: by the program's own work, and by the platform's waits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/frontend.hpp"
#include "host/outputs/gif_recorder.hpp"
#include "host/timeline/host_platform.hpp"
#include "host/timeline/real_clock.hpp"

namespace velumo::testing {
namespace {

constexpr std::uint64_t MS = 1'000'000;

class HandClock : public RealClock {
 public:
  time_point now() const override { return now_; }
  void advance(std::chrono::nanoseconds by) { now_ += by; }
  std::uint64_t since_start_ns() const {
    return static_cast<std::uint64_t>((now_ - time_point{}).count());
  }

 private:
  time_point now_{};
};

struct Shown {
  std::uint64_t timeline_ns;
  std::uint64_t real_ns;  // since the run began
  bool operator==(const Shown&) const = default;
};

// Shows every frame it is given; its waits take exactly the time asked, and `held_up` more that it
// reports (a page in a hidden tab); once `closes_after` frames are shown, it is closed.
class WatchingFrontend : public Frontend {
 public:
  explicit WatchingFrontend(HandClock& clock) : clock_(clock) {}

  std::vector<Shown> shown;
  std::chrono::nanoseconds held_up{0};
  std::optional<std::size_t> closes_after;

  bool shows_frames() const override { return true; }
  void show(const Screen&, std::uint64_t timeline_ns) override {
    shown.push_back({timeline_ns, clock_.since_start_ns()});
  }
  std::chrono::steady_clock::duration sleep_until(
      std::chrono::steady_clock::time_point due) override {
    clock_.advance(due - clock_.now() + held_up);
    return held_up;
  }
  bool closed() const override { return closes_after && shown.size() >= *closes_after; }

 private:
  HandClock& clock_;
};

// The recording's moments at its frame rate, and the timeline at which each was seen.
class WatchingSampler : public TimelineSampler {
 public:
  explicit WatchingSampler(int fps) : fps_(fps) {}

  std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;  // moment, timeline when seen

  std::uint64_t next_moment_ns() const override { return sample_moment_ns(seen.size(), fps_); }
  void sample(const Screen&, std::uint64_t now_ns) override {
    seen.emplace_back(next_moment_ns(), now_ns);
  }

 private:
  int fps_;
};

struct Row {
  const char* name;
  std::optional<double> speed{};  // none: never waits
  std::optional<double> duration_seconds{};
  std::uint64_t step_ns = MS;      // timeline of one step of the program
  std::uint64_t step_real_ns = 0;  // real time one step takes
  std::chrono::nanoseconds held_up{0};
  std::optional<std::size_t> closes_after{};
  int record_fps = 0;  // 0: nothing recorded
  std::vector<Shown> shown{};
  std::uint64_t ends_at_ns;
  std::uint64_t real_ns_at_end;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> samples{};
};

// Frames are due every 1/60 s of real time (16.67 ms), each at the first step at or after its
// moment: in 1 ms steps at 1x that is 17, 34, 51, ... ms.
const Row ROWS[] = {
    {.name = "paced_at_1x_each_frame_waits_for_its_real_moment",
     .speed = 1.0,
     .duration_seconds = 0.06,
     .step_real_ns = MS / 4,
     .shown = {{17 * MS, 17 * MS}, {34 * MS, 34 * MS}, {51 * MS, 51 * MS}},
     .ends_at_ns = 60 * MS,
     .real_ns_at_end = 51 * MS + 9 * MS / 4},
    {.name = "at_2x_a_frame_covers_twice_the_timeline_in_the_same_real_time",
     .speed = 2.0,
     .duration_seconds = 0.1,
     .shown = {{34 * MS, 17 * MS}, {67 * MS, 33 * MS + MS / 2}},
     .ends_at_ns = 100 * MS,
     .real_ns_at_end = 33 * MS + MS / 2},
    {.name = "a_wait_held_up_beyond_its_moment_is_left_out_not_caught_up",
     .speed = 1.0,
     .duration_seconds = 0.04,
     .held_up = std::chrono::milliseconds(5),
     .shown = {{17 * MS, 22 * MS}, {34 * MS, 44 * MS}},
     .ends_at_ns = 40 * MS,
     .real_ns_at_end = 44 * MS},
    // Frame ticks every 17 ms of timeline, 1.7 ms of real time: one in ten is a display refresh.
    {.name = "at_full_speed_nothing_waits_and_a_frame_is_shown_per_refresh",
     .duration_seconds = 0.5,
     .step_real_ns = MS / 10,
     .shown = {{170 * MS, 17 * MS}, {340 * MS, 34 * MS}},
     .ends_at_ns = 500 * MS,
     .real_ns_at_end = 50 * MS},
    {.name = "a_stop_asked_ends_the_run_at_the_next_deadline",
     .speed = 1.0,
     .closes_after = 2,
     .shown = {{17 * MS, 17 * MS}, {34 * MS, 34 * MS}},
     .ends_at_ns = 51 * MS,
     .real_ns_at_end = 34 * MS},
    // Steps of 25 ms pass up to three moments each: every one is seen, at the first step at or
    // after it; the moment at the end of the duration is not, so 0.1 s at 100 fps holds ten.
    {.name = "the_recording_sees_each_moment_once_up_to_the_end_of_the_duration",
     .duration_seconds = 0.1,
     .step_ns = 25 * MS,
     .record_fps = 100,
     .ends_at_ns = 100 * MS,
     .real_ns_at_end = 0,
     .samples = {{0, 0},
                 {10 * MS, 25 * MS},
                 {20 * MS, 25 * MS},
                 {30 * MS, 50 * MS},
                 {40 * MS, 50 * MS},
                 {50 * MS, 50 * MS},
                 {60 * MS, 75 * MS},
                 {70 * MS, 75 * MS},
                 {80 * MS, 100 * MS},
                 {90 * MS, 100 * MS}}},
};

TEST(TimelinePacing, FramesDurationsStopsAndRecordedMomentsFollowTheTimeline) {
  for (const Row& row : ROWS) {
    SCOPED_TRACE(row.name);
    HandClock clock;
    WatchingFrontend frontend(clock);
    frontend.held_up = row.held_up;
    frontend.closes_after = row.closes_after;
    TimelineSettings settings;
    settings.speed = row.speed;
    settings.duration_seconds = row.duration_seconds;
    settings.costs[static_cast<std::size_t>(Cost::countdown_step)] = row.step_ns;
    HostPlatform platform({frontend, nullptr, clock}, settings, MachineSetup{});
    WatchingSampler sampler(row.record_fps);
    if (row.record_fps != 0) platform.set_sampler(&sampler);

    bool ended = false;
    try {
      for (int step = 0; step < 100'000; ++step) {
        platform.charge(Cost::countdown_step);
        clock.advance(std::chrono::nanoseconds(row.step_real_ns));
      }
    } catch (const ProgramEnd&) {
      ended = true;
    }

    ASSERT_TRUE(ended) << "the run goes on";
    EXPECT_EQ(frontend.shown, row.shown);
    EXPECT_EQ(platform.frames_presented(), row.shown.size());
    EXPECT_EQ(platform.now_ns(), row.ends_at_ns);
    EXPECT_EQ(clock.since_start_ns(), row.real_ns_at_end);
    EXPECT_EQ(sampler.seen, row.samples);
  }
}

}  // namespace
}  // namespace velumo::testing
