#include "host/terminal/terminal_key_source.hpp"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal/job_control.hpp"
#include "host/terminal/raw_terminal.hpp"
#include "host/terminal/terminal_key_decoder.hpp"

namespace velumo {

namespace {

// Far more than any keyboard sends between two looks (a look is at most a frame apart).
constexpr int READS_AT_ONCE = 64;

class TerminalKeySource : public TerminalKeys {
 public:
  TerminalKeySource(int fd, bool follow_job_control) : fd_(fd), raw_(fd) {
    if (follow_job_control) job_control_.emplace();
  }

  bool active() const { return raw_.active(); }

  void gather_keys(KeyBuffer& buffer) override {
    if (job_control_) follow_job_control();
    read_into(0);
    // A lone ESC is told from the start of a sequence only by the quiet after it.
    if (decoder_.has_pending() &&
        Clock::now() - last_input_ >= std::chrono::milliseconds(ESCAPE_TIMEOUT_MS)) {
      decoder_.flush(presses_);
    }
    for (const KeyPress& press : presses_) buffer.push(press);
    presses_.clear();
  }

  void wait(int timeout_ms) override { read_into(timeout_ms); }

  std::vector<std::string> read_answers(bool (*is_last)(std::string_view answer),
                                        int timeout_ms) override {
    std::vector<std::string> answers;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      for (std::string& answer : decoder_.take_answers()) {
        // Asked before the move, which may leave the string empty.
        const bool last = is_last(answer);
        answers.push_back(std::move(answer));
        if (last) return answers;
      }
      // Rounded up, so that 0.3 ms left still waits 1 ms instead of counting as time run out.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || !read_into(static_cast<int>(left))) return answers;
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  // False at the end of the input or on an error. At most READS_AT_ONCE reads: a terminal that
  // never stops sending (an endless answer) must not keep the program from its own work.
  bool read_into(int timeout_ms) {
    for (int reads = 0; reads < READS_AT_ONCE; ++reads) {
      const int got = read_waiting_input(fd_, timeout_ms, bytes_);
      if (got <= 0) return got == 0;
      last_input_ = Clock::now();
      decoder_.feed(std::string_view(bytes_.data(), static_cast<std::size_t>(got)), presses_);
      timeout_ms = 0;
    }
    return true;
  }

  void follow_job_control() {
    if (const int stop = job_control_->take_stop()) {
      // From the background the modes are left alone, since the terminal then serves another job.
      if (!given_back_ && JobControl::in_foreground(fd_)) {
        raw_.restore_now();
        given_back_ = true;
      }
      job_control_->stop_as(stop);
    }
    const bool continued = job_control_->take_continue();
    // After a continue in the background given_back_ stays set, so a later pump() takes raw mode
    // again once the job is in the foreground.
    if ((!given_back_ && !continued) || !JobControl::in_foreground(fd_)) return;
    raw_.resume();
    given_back_ = false;
  }

  int fd_;
  RawTerminal raw_;
  std::optional<JobControl> job_control_;
  bool given_back_ = false;
  TerminalKeyDecoder decoder_;
  std::array<char, 256> bytes_{};
  std::vector<KeyPress> presses_;
  Clock::time_point last_input_{};
};

}  // namespace

std::unique_ptr<TerminalKeys> make_terminal_key_source(int fd, bool follow_job_control) {
  auto source = std::make_unique<TerminalKeySource>(fd, follow_job_control);
  if (!source->active()) return nullptr;
  return source;
}

}  // namespace velumo
