/*
 * Turns the parsed command-line options into the two settings a HostPlatform is made from, its
 * timeline and its machine.
 */
#include "host/timeline/run_settings.hpp"

#include "host/timeline/cost_model.hpp"

namespace velumo {

TimelineSettings timeline_settings(const Options& options, bool shows_frames) {
  TimelineSettings timeline;
  // An empty speed means never wait. A given maximum leaves it empty, so the next test looks at
  // the option, not at timeline.speed.
  if (options.speed && !options.speed->max) timeline.speed = options.speed->factor;
  if (!options.speed && shows_frames) timeline.speed = 1.0;
  timeline.duration_seconds = options.duration_seconds;
  timeline.clock_readings = options.clock_readings;
  timeline.costs = original_machine_costs();
  return timeline;
}

MachineSetup machine_setup(const Options& options, StandardRedirections redirections) {
  MachineSetup setup;
  setup.text_rows = options.text_rows;
  setup.model = options.colour_model;
  setup.raw_command_tail = options.raw_command_tail;
  setup.input_redirected = redirections.input;
  setup.output_redirected = redirections.output;
  return setup;
}

}  // namespace velumo
