/*
 * Answers getrusage for the current process, whichever target is asked for. Failing to get the
 * times fails the call; failing to get the memory figure only leaves ru_maxrss at 0.
 */
#include <sys/resource.h>

// windows.h first: psapi.h needs its types.
#include <windows.h>

#include <psapi.h>

#include <cstdint>

namespace {

// FILETIME counts 100-nanosecond steps.
timeval timeval_of(FILETIME time) {
  const std::uint64_t steps =
      (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  timeval value{};
  // 12,345,678 steps give 1 second; the remaining 2,345,678 steps, ten to a microsecond, give
  // 234,567.
  value.tv_sec = static_cast<long>(steps / 10'000'000);
  value.tv_usec = static_cast<long>(steps % 10'000'000 / 10);
  return value;
}

}  // namespace

int getrusage(int, rusage* usage) {
  *usage = {};
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
  usage->ru_utime = timeval_of(user);
  usage->ru_stime = timeval_of(kernel);
  PROCESS_MEMORY_COUNTERS memory{};
  if (K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
    usage->ru_maxrss = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  return 0;
}
