// Processor cycles and instructions per iteration, next to the time: a busy machine stretches the
// time a loop takes, but hardly the cycles it spends in its own user-mode code, and not at all the
// instructions it runs.
#pragma once

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace velumo::bench {

// Counts from construction to destruction and then sets the benchmark's counters "cycles" and
// "instructions". Where the system allows no performance counters (a container, a strict
// perf_event_paranoid), they are left out.
class ProcessorCounters {
 public:
  explicit ProcessorCounters(benchmark::State& state)
      : state_(state),
        cycles_(PERF_COUNT_HW_CPU_CYCLES, "cycles"),
        instructions_(PERF_COUNT_HW_INSTRUCTIONS, "instructions") {}
  ~ProcessorCounters() {
    cycles_.report(state_);
    instructions_.report(state_);
  }
  ProcessorCounters(const ProcessorCounters&) = delete;
  ProcessorCounters& operator=(const ProcessorCounters&) = delete;

 private:
  class Counter {
   public:
    Counter(std::uint64_t event, const char* name) : name_(name) {
      perf_event_attr attr{};
      attr.size = sizeof attr;
      attr.type = PERF_TYPE_HARDWARE;
      attr.config = event;
      attr.exclude_kernel = 1;
      attr.exclude_hv = 1;
      fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
      start_ = read();
    }
    ~Counter() {
      if (fd_ >= 0) close(fd_);
    }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    void report(benchmark::State& state) const {
      if (fd_ < 0) return;
      state.counters[name_] = benchmark::Counter(static_cast<double>(read() - start_),
                                                 benchmark::Counter::kAvgIterations);
    }

   private:
    std::uint64_t read() const {
      std::uint64_t count = 0;
      if (fd_ >= 0 && ::read(fd_, &count, sizeof count) != sizeof count) count = 0;
      return count;
    }

    const char* name_;
    int fd_ = -1;
    std::uint64_t start_ = 0;
  };

  benchmark::State& state_;
  Counter cycles_;
  Counter instructions_;
};

}  // namespace velumo::bench
