// Processor cycles per iteration, next to the time: a busy machine stretches the time a loop
// takes, but hardly the cycles it spends in its own user-mode code.
#pragma once

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace velumo::bench {

// Counts from construction to destruction and then sets the counter "cycles" of the benchmark.
// Where the system allows no performance counters (a container, a strict perf_event_paranoid),
// the counter is left out.
class CyclesPerIteration {
 public:
  explicit CyclesPerIteration(benchmark::State& state) : state_(state) {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_CPU_CYCLES;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    start_ = read();
  }
  ~CyclesPerIteration() {
    if (fd_ < 0) return;
    const std::uint64_t spent = read() - start_;
    close(fd_);
    state_.counters["cycles"] =
        benchmark::Counter(static_cast<double>(spent), benchmark::Counter::kAvgIterations);
  }
  CyclesPerIteration(const CyclesPerIteration&) = delete;
  CyclesPerIteration& operator=(const CyclesPerIteration&) = delete;

 private:
  std::uint64_t read() const {
    std::uint64_t count = 0;
    if (fd_ >= 0 && ::read(fd_, &count, sizeof count) != sizeof count) count = 0;
    return count;
  }

  benchmark::State& state_;
  int fd_ = -1;
  std::uint64_t start_ = 0;
};

}  // namespace velumo::bench
