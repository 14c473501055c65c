// Counts and rates of a run, for --stats.
#pragma once

#include <string>

#include "host/timeline/host_platform.hpp"

namespace velumo {

// Lines for standard error, one a topic: the counts (cycles, figures, message passes, frames
// presented by the platform and shown by the frontend); timeline, real and CPU time, the last two
// from the program's start; the rates per real second; the peak memory.
std::string run_statistics(const HostPlatform& platform);

}  // namespace velumo
