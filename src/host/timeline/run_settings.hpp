// What the options ask of the machine and of its timeline: read here once for every main that
// runs the machine (the program's, the web page's), so that a run means the same on each.
#pragma once

#include "host/command_line/options.hpp"
#include "host/timeline/host_platform.hpp"
#include "services/runtime/machine.hpp"

namespace velumo {

// The timeline of a run at the original machine's costs. A display that shows nothing has nothing
// to pace, so it runs at full speed unless --speed says otherwise; one that shows frames runs at
// the original's tempo.
TimelineSettings timeline_settings(const Options& options, bool shows_frames);

// Whether the machine's standard input and output are a file or a pipe rather than its console.
struct StandardRedirections {
  bool input = false;
  bool output = false;
};

MachineSetup machine_setup(const Options& options, StandardRedirections redirections);

}  // namespace velumo
