#include "host/outputs/run_statistics.hpp"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace velumo {

namespace {

struct Clocks {
  std::chrono::steady_clock::time_point real;
  double cpu_seconds = 0;
};

Clocks read_clocks() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return Clocks{std::chrono::steady_clock::now(),
                seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// Read while the program is being initialised, before main: real and CPU time are then counted
// over the same span, start-up included. (The process's CPU time alone would also hold the
// loading of the shared libraries, which no real-time reading inside the program can see, and
// the share of one core would come out above 100%.)
const Clocks PROGRAM_START = read_clocks();

double peak_memory_megabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;  // Linux counts it in kilobytes
}

double rate(double count, double seconds) {
  return seconds > 0 ? count / seconds : 0.0;
}

}  // namespace

std::string run_statistics(const HostPlatform& platform) {
  // The program's own steps show in the operations it asks for: every cycle reseeds once, every
  // figure is 13 points, and every message pass sets two palette entries before anything else.
  const double cycles = static_cast<double>(platform.operations(Cost::clock_reading));
  const double figures = static_cast<double>(platform.operations(Cost::plot_point) / 13);
  const double passes = static_cast<double>((platform.operations(Cost::palette_entry) + 1) / 2);
  const double frames = static_cast<double>(platform.frames_presented());
  const double shown = static_cast<double>(platform.frames_shown());
  const double timeline = static_cast<double>(platform.now_ns()) / 1e9;
  const Clocks end = read_clocks();
  const double real = std::chrono::duration<double>(end.real - PROGRAM_START.real).count();
  const double cpu = end.cpu_seconds - PROGRAM_START.cpu_seconds;
  char text[1024];
  std::snprintf(text, sizeof text,
                "velumo: cycles %.0f, figures %.0f, message passes %.0f, frames presented %.0f, "
                "frames shown %.0f\n"
                "velumo: timeline %.3f s, real %.3f s, cpu %.3f s (%.1f%% of one core)\n"
                "velumo: per real second: %.1f timeline s, %.1f cycles, %.0f figures, "
                "%.0f message passes, %.1f frames, %.1f shown\n"
                "velumo: peak memory %.1f MB\n",
                cycles, figures, passes, frames, shown, timeline, real, cpu, 100 * rate(cpu, real),
                rate(timeline, real), rate(cycles, real), rate(figures, real), rate(passes, real),
                rate(frames, real), rate(shown, real), peak_memory_megabytes());
  return text;
}

}  // namespace velumo
