// The platform under the services: what the machine's hardware and operating system did for them.
//
// Services tell the platform what each operation cost in machine time; the platform (the host)
// decides from that when a frame is shown, when input is gathered and when to sleep. The services
// never learn how any of that is done.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/time_of_day.hpp"

namespace velumo {

// Every kind of work that takes machine time. Pure arithmetic is folded into the draw that feeds
// it, since the display program never computes without drawing first.
enum class Cost : std::uint8_t {
  random_draw,     // random_unit with the single-precision steps that use its result
  clock_reading,   // one reading of the time of day
  plot_point,      // one point on the graphics plane
  palette_entry,   // one palette entry set
  palette_reset,   // the whole palette back to its defaults
  clear_screen,    // text layer and graphics plane emptied
  text_position,   // the text cursor placed
  text_colour,     // the text colour set
  text_call,       // one write_text call, before its bytes
  text_byte,       // one byte written into the text layer
  text_scroll,     // the scrolling area moved up one row
  key_poll,        // one look at the key buffer
  countdown_step,  // 1000 steps of a busy countdown
  count_,
};
inline constexpr std::size_t COST_KINDS = static_cast<std::size_t>(Cost::count_);

// Machine time in nanoseconds per unit of each kind of work.
using CostTable = std::array<std::uint64_t, COST_KINDS>;

class KeyBuffer;

class Platform {
 public:
  virtual ~Platform() = default;

  // Accounts for `units` of one kind of work. When the timeline has reached its next deadline, the
  // platform gets control first, between two operations, and may show a frame, gather keys or end
  // the run there.
  void charge(Cost kind, std::uint64_t units = 1) {
    if (now_ns_ >= deadline_ns_) [[unlikely]] {
      on_deadline();
    }
    now_ns_ += costs_[static_cast<std::size_t>(kind)] * units;
    ++operations_[static_cast<std::size_t>(kind)];
  }

  // Accounts for one operation whose cost grows with its size: one unit of `kind` and `units` of
  // `part`, added at once.
  void charge(Cost kind, Cost part, std::uint64_t units) {
    if (now_ns_ >= deadline_ns_) [[unlikely]] {
      on_deadline();
    }
    now_ns_ +=
        costs_[static_cast<std::size_t>(kind)] + costs_[static_cast<std::size_t>(part)] * units;
    ++operations_[static_cast<std::size_t>(kind)];
  }

  // Accounts for work that is part of an operation already charged: never interrupts it.
  void add_cost(Cost kind, std::uint64_t units = 1) {
    now_ns_ += costs_[static_cast<std::size_t>(kind)] * units;
  }

  // From the end of the program on, the platform no longer ends the run between operations: the
  // report, the prompt and the restoration always run to completion.
  void enter_end_sequence() { ending_ = true; }
  bool ending() const { return ending_; }

  std::uint64_t now_ns() const { return now_ns_; }
  std::uint64_t operations(Cost kind) const { return operations_[static_cast<std::size_t>(kind)]; }

  virtual TimeOfDay time_of_day() = 0;
  virtual void ring_bell() = 0;

  // Keys when standard input is redirected: the next byte of it, or -1 at its end.
  virtual int read_input_byte() = 0;
  // Lets the platform move waiting key presses into the buffer without waiting.
  virtual void gather_keys(KeyBuffer& buffer) = 0;
  // Waits until a key press is in the buffer. False when no key can ever arrive, or when the
  // platform was told to stop (a signal, a closed window).
  virtual bool wait_for_key(KeyBuffer& buffer) = 0;

  // Report text for a redirected standard output (Shift-JIS bytes, console line ends).
  virtual void write_standard_output(std::string_view bytes) = 0;

 protected:
  // The timeline is the platform's alone: the machine moves it on by charging its work, the
  // implementation by passing waiting time, and nothing else writes it. What an implementation
  // decides is what each operation costs and where the next deadline lies.
  void set_costs(const CostTable& costs) { costs_ = costs; }
  void set_deadline(std::uint64_t deadline_ns) { deadline_ns_ = deadline_ns; }
  // Time that passed while the machine waited (for input, in a paced run): the timeline moves on
  // to `until_ns` unless it is there already, and a deadline reached gets control as between two
  // operations.
  void pass_time(std::uint64_t until_ns) {
    if (until_ns > now_ns_) now_ns_ = until_ns;
    if (now_ns_ >= deadline_ns_) on_deadline();
  }
  std::uint64_t deadline_ns() const { return deadline_ns_; }

  // The timeline has reached the deadline; the implementation sets the next one.
  virtual void on_deadline() = 0;

 private:
  CostTable costs_{};
  std::uint64_t now_ns_ = 0;
  std::uint64_t deadline_ns_ = UINT64_MAX;
  bool ending_ = false;
  std::array<std::uint64_t, COST_KINDS> operations_{};
};

}  // namespace velumo
