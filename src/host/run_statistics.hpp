// Counts and rates of a run, for --stats.
#pragma once

#include <string>

#include "host/host_platform.hpp"

namespace velumo {

// Lines for standard error: cycles, figures, message passes, frames, timeline, real and CPU time.
std::string run_statistics(const HostPlatform& platform);

}  // namespace velumo
