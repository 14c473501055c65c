#include "host/timeline/host_platform.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/process/descriptor_io.hpp"
#include "host/process/signals.hpp"
#include "host/process/warnings.hpp"
#include "platform/run_time_error.hpp"

namespace velumo {

namespace {

// Frames follow the display's usual refresh, or a frontend's slower rate.
constexpr double FRAME_SECONDS = 1.0 / 60;
constexpr std::size_t INPUT_BLOCK = 4096;
// At full speed the timeline reaches a frame or a key poll far more often than anyone types;
// gathering keys more often than this only costs time.
constexpr double KEY_GATHER_SECONDS = 0.001;

std::uint64_t to_ns(double seconds) {
  return static_cast<std::uint64_t>(seconds * 1e9 + 0.5);
}

TimeOfDay local_time_of_day() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace

HostPlatform::HostPlatform(HostParts parts, TimelineSettings settings,
                           const MachineSetup& machine_setup)
    : frontend_(parts.frontend),
      keys_(parts.keys),
      clock_(parts.clock),
      settings_(std::move(settings)),
      machine_(*this, machine_setup) {
  set_costs(settings_.costs);
  if (settings_.duration_seconds) end_ns_ = to_ns(*settings_.duration_seconds);
  // At speed N the timeline runs N times as fast as real time, so a frame covers N times as much.
  frame_seconds_ = std::max(FRAME_SECONDS, frontend_.frame_seconds());
  frame_interval_ns_ = to_ns(frame_seconds_ * settings_.speed.value_or(1.0));
  real_start_ = last_present_ = clock_.now();
  next_frame_ns_ = frame_interval_ns_;
  // Paced, the timeline tells the real time between two gatherings without a look at the clock;
  // at full speed nothing does, and a gathering is due at the frames' pace at most.
  key_gather_ns_ =
      settings_.speed ? to_ns(KEY_GATHER_SECONDS * *settings_.speed) : frame_interval_ns_;
  set_deadline(next_deadline());
}

void HostPlatform::set_sampler(TimelineSampler* sampler) {
  sampler_ = sampler;
  set_deadline(next_deadline());
}

TimeOfDay HostPlatform::time_of_day() {
  if (settings_.clock_readings.empty()) return local_time_of_day();
  const TimeOfDay reading = settings_.clock_readings[next_reading_];
  if (next_reading_ + 1 < settings_.clock_readings.size()) ++next_reading_;
  return reading;
}

void HostPlatform::ring_bell() {
  frontend_.ring_bell();
}

int HostPlatform::read_input_byte() {
  while (input_next_ == input_.size() && !input_ended_) {
    // A stop asked for, or a window closed, while waiting for input ends the run.
    if (!wait_for_input()) return -1;
    input_.resize(INPUT_BLOCK);
    const ssize_t got = ::read(STDIN_FILENO, input_.data(), INPUT_BLOCK);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
      input_.clear();
      input_next_ = 0;
      continue;
    }
    input_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    input_next_ = 0;
    if (got <= 0) input_ended_ = true;
  }
  if (input_next_ == input_.size()) return -1;
  return static_cast<unsigned char>(input_[input_next_++]);
}

// Standard input is waited for a frame at a time, and between two looks the run goes on around
// the wait: frames, the window's events, the stop request, and in a paced run the timeline with
// its duration and the recording's moments, which follow real time as they do when the program
// computes (at full speed a wait takes no time of the timeline, as nothing there waits).
bool HostPlatform::wait_for_input() {
  for (;;) {
    if (should_stop()) return false;
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&watched, 1, input_wait_ms());
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;  // the read tells what came
    pass_waiting_time();
  }
}

int HostPlatform::input_wait_ms() const {
  const int frame_ms = static_cast<int>(frame_seconds_ * 1000);
  if (!settings_.speed || deadline_ns() <= now_ns()) return frame_ms;
  const double real_ms = static_cast<double>(deadline_ns() - now_ns()) / *settings_.speed / 1e6;
  return std::clamp(static_cast<int>(real_ms) + 1, 1, frame_ms);
}

void HostPlatform::pass_waiting_time() {
  if (settings_.speed) {
    const double real_ns =
        std::chrono::duration<double, std::nano>(clock_.now() - real_start_).count();
    // The duration's end ends the run from here.
    pass_time(static_cast<std::uint64_t>(real_ns * *settings_.speed));
    return;
  }
  if (a_frame_has_passed()) present_frame();
  // The timeline stands still here: only the real time since the last gathering counts.
  gather_keys_now(machine_.keyboard.buffer);
}

bool HostPlatform::a_frame_has_passed() const {
  return clock_.now() - last_present_ >= std::chrono::duration<double>(frame_seconds_);
}

// Keys are gathered at the frames (a window's other events must not wait for the program to
// poll) and at the program's polls, at most once a KEY_GATHER_SECONDS of real time; the clock is
// read only when the timeline has moved on by as much. From the end of the program on nothing
// polls often, and the error prompt's discard must see every key typed before it: there every
// gathering reaches the key source.
void HostPlatform::gather_keys(KeyBuffer& buffer) {
  if (ending()) {
    gather_keys_now(buffer);
  } else {
    gather_keys_when_due(buffer);
  }
}

void HostPlatform::gather_keys_when_due(KeyBuffer& buffer) {
  if (!keys_ || now_ns() < next_key_gather_ns_) [[likely]]
    return;
  next_key_gather_ns_ = now_ns() + key_gather_ns_;
  if (clock_.now() - last_key_gather_ < std::chrono::duration<double>(KEY_GATHER_SECONDS)) return;
  gather_keys_now(buffer);
}

void HostPlatform::gather_keys_now(KeyBuffer& buffer) {
  last_key_gather_ = clock_.now();
  if (keys_) keys_->gather_keys(buffer);
}

bool HostPlatform::wait_for_key(KeyBuffer& buffer) {
  for (;;) {
    gather_keys_now(buffer);
    if (!buffer.empty()) return true;
    if (should_stop() || !keys_ || !keys_->can_deliver_keys()) return false;
    keys_->wait(static_cast<int>(frame_seconds_ * 1000));
    if (a_frame_has_passed()) present_frame();
  }
}

void HostPlatform::write_standard_output(std::string_view bytes) {
  // A redirected standard output gets the report in UTF-8 with plain line feeds.
  const std::string text = report_for_stream(bytes);
  // Standard output carries nothing but this report: when it fails (a reader gone, a full disk),
  // the report is lost and the run ends as it would have, and standard error says so.
  if (const int failed = write_all(STDOUT_FILENO, text); failed != 0 && !report_lost_) {
    report_lost_ = true;
    warn(std::string("the report could not be written to standard output: ") +
         std::strerror(failed));
  }
}

bool HostPlatform::should_stop() const {
  return stop_requested() || frontend_.closed();
}

std::uint64_t HostPlatform::next_deadline() const {
  std::uint64_t deadline = next_frame_ns_;
  if (end_ns_ && !ending() && *end_ns_ < deadline) deadline = *end_ns_;
  if (sampler_ && before_end(sampler_->next_moment_ns())) {
    deadline = std::min(deadline, sampler_->next_moment_ns());
  }
  return deadline;
}

// Moments from the end of the duration on are never sampled: a run of D seconds holds exactly its
// D x fps moments, even when its end sequence goes on beyond D.
bool HostPlatform::before_end(std::uint64_t moment_ns) const {
  return !end_ns_ || moment_ns < *end_ns_;
}

void HostPlatform::take_samples() {
  if (!sampler_) return;
  while (sampler_->next_moment_ns() <= now_ns() && before_end(sampler_->next_moment_ns())) {
    sampler_->sample(machine_.screen, now_ns());
  }
}

void HostPlatform::on_deadline() {
  // Samples first: the moments just before the end still show the screen as it stood.
  take_samples();
  if (!ending()) {
    if (should_stop()) throw ProgramEnd{};
    if (end_ns_ && now_ns() >= *end_ns_) throw ProgramEnd{};
  }
  if (now_ns() >= next_frame_ns_) frame_tick();
  set_deadline(next_deadline());
}

void HostPlatform::frame_tick() {
  if (settings_.speed) {
    // Paced: wait until real time has caught up with the timeline, then show the frame.
    const auto due = real_start_ + std::chrono::nanoseconds(static_cast<std::uint64_t>(
                                       static_cast<double>(now_ns()) / *settings_.speed));
    if (due > clock_.now()) real_start_ += frontend_.sleep_until(due);
    present_frame();
    next_frame_ns_ += frame_interval_ns_;
    if (next_frame_ns_ <= now_ns()) next_frame_ns_ = now_ns() + frame_interval_ns_;
  } else {
    // Never waiting: still about one frame per real display refresh.
    if (a_frame_has_passed()) present_frame();
    next_frame_ns_ = now_ns() + frame_interval_ns_;
  }
  gather_keys_when_due(machine_.keyboard.buffer);
}

void HostPlatform::present_frame() {
  last_present_ = clock_.now();
  if (!frontend_.shows_frames()) return;
  frontend_.show(machine_.screen, now_ns());
  ++frames_presented_;
  frames_shown_ = frontend_.frames_shown();
}

}  // namespace velumo
