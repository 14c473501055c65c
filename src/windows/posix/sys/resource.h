// getrusage on Windows, for the run's figures (--stats): the process's CPU time and its peak
// memory, from GetProcessTimes and GetProcessMemoryInfo.
#pragma once

#include <sys/time.h>

constexpr int RUSAGE_SELF = 0;

struct rusage {
  timeval ru_utime;
  timeval ru_stime;
  long ru_maxrss;  // kilobytes, as Linux counts it
};

int getrusage(int who, rusage* usage);
