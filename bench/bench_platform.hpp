// A platform for benchmarks: no host behind it, so nothing is shown, nobody sleeps and no key
// ever arrives. What is timed is the machine's own work and nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/display_program.hpp"
#include "platform/platform.hpp"
#include "services/keyboard/key_buffer.hpp"
#include "services/runtime/machine.hpp"

namespace velumo::bench {

// "日本語の表示" in Shift-JIS: six double-byte characters.
inline const std::string JAPANESE_TEXT = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\x5c\x8e\xa6";

class BenchPlatform : public Platform {
 public:
  // Thrown from inside the running program when the operations asked for have been done.
  struct Stop {};

  // The program is stopped at the first operation after `count` more operations of `kind`. The
  // deadline check is the one every charge makes anyway, so counting costs the program nothing
  // it would not pay under the real host.
  void stop_after(Cost kind, std::uint64_t count) {
    CostTable costs{};
    costs[static_cast<std::size_t>(kind)] = 1;
    set_costs(costs);
    set_deadline(now_ns() + count);
  }
  void never_stop() {
    set_costs({});
    set_deadline(UINT64_MAX);
  }

  // Every cycle gets the same reading, so every run draws the same pictures.
  TimeOfDay time_of_day() override { return TimeOfDay{12, 34, 56, 78}; }
  void ring_bell() override {}
  int read_input_byte() override { return -1; }
  void gather_keys(KeyBuffer&) override {}
  bool wait_for_key(KeyBuffer&) override { return false; }
  void write_standard_output(std::string_view) override {}

 protected:
  void on_deadline() override {
    set_deadline(UINT64_MAX);
    throw Stop{};
  }
};

// The machine with the display program's state as start-up leaves it for the given command tail.
struct BenchMachine {
  explicit BenchMachine(const std::string& raw_command_tail) {
    MachineSetup setup;
    setup.raw_command_tail = raw_command_tail;
    machine = std::make_unique<Machine>(platform, setup);
    display = start_up(*machine);
  }

  // One whole cycle start and scatter, as the program runs it, so the plane holds figures.
  void scatter_until_done() {
    platform.never_stop();
    start_cycle_and_scatter(*machine, display);
  }

  // Exactly `passes` scatter passes. The settings must keep the phase going (a scatter limit no
  // draw reaches); the cycle start before the first pass is paid once per call.
  void scatter_passes(std::uint64_t passes) {
    platform.stop_after(Cost::plot_point, 13 * passes);
    try {
      start_cycle_and_scatter(*machine, display);
    } catch (const BenchPlatform::Stop&) {
    }
  }

  // `passes` message passes, counted by their key polls. A pass that restarts the cycle by chance
  // polls no key and goes uncounted; it is followed by the next pass at once, with the message
  // where it was, as nothing else in a pass depends on the cycle.
  void message_passes(std::uint64_t passes) {
    platform.stop_after(Cost::key_poll, passes);
    try {
      for (;;) run_message_phase(*machine, display);
    } catch (const BenchPlatform::Stop&) {
    }
  }

  BenchPlatform platform;
  std::unique_ptr<Machine> machine;
  DisplayState display;
};

// The screen as the program leaves it: figures over the plane, the message written in a few
// passes, the star beside it. Made once, shared by the benchmarks that draw it.
inline BenchMachine& program_screen() {
  static BenchMachine* bench = [] {
    auto* made = new BenchMachine(" @3 HELLO, WORLD!");
    made->scatter_until_done();
    made->message_passes(50);
    return made;
  }();
  return *bench;
}

}  // namespace velumo::bench
