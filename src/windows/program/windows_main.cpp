// velumo on Windows: options -> host -> start-up sequence -> display program -> end sequence, as
// on Linux, with the arguments from the UTF-16 command line and the run shown nowhere
// (--display=none).
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display_program.hpp"
#include "host/command_line/idle_options.hpp"
#include "host/command_line/options.hpp"
#include "host/command_line/preset_list.hpp"
#include "host/glyphs/font.hpp"
#include "host/none_frontend.hpp"
#include "host/outputs/gif_recorder.hpp"
#include "host/outputs/output_files.hpp"
#include "host/outputs/run_statistics.hpp"
#include "host/process/descriptor_io.hpp"
#include "host/process/signals.hpp"
#include "host/process/standard_handles.hpp"
#include "host/process/text_conversions.hpp"
#include "host/process/warnings.hpp"
#include "host/timeline/cost_model.hpp"
#include "host/timeline/host_platform.hpp"
#include "services/runtime/program_frame.hpp"
#include "windows/program/console_text.hpp"
#include "windows/program/windows_command_line.hpp"

using namespace velumo;

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int STANDARD_INPUT = 0;
constexpr int STANDARD_OUTPUT = 1;

int usage_error(const Failure& failure) {
  std::fprintf(stderr, "velumo: %s\n", failure.message.c_str());
  return EXIT_USAGE;
}

// The display a run gets. Without a window of its own (not in this build yet) and without a
// terminal display, a run is shown nowhere, and must then end by itself.
Fallible<ChosenDisplay> choose_display(const Options& options) {
  switch (options.display) {
    case DisplayChoice::window:
      return Failure{"--display=window: this build of velumo has no window"};
    case DisplayChoice::terminal:
      return Failure{"--display=terminal: velumo on Windows draws in no terminal"};
    case DisplayChoice::automatic:
      if (options.duration_seconds) return ChosenDisplay::none;
      return Failure{
          "nowhere to show the screen (this build of velumo has no window): for a run "
          "without a screen use --display=none with --duration, or with keys from a file or a "
          "pipe on standard input"};
    case DisplayChoice::none:
      break;
  }
  return ChosenDisplay::none;
}

// A run shown nowhere ends by its duration or by its keys, which come only from a redirected
// standard input: the console gives none to a run without a window.
Fallible<void> check_the_run_can_end(const Options& options) {
  if (options.display != DisplayChoice::none || options.duration_seconds) return {};
  if (is_redirected(STANDARD_INPUT)) return {};
  return Failure{
      "--display=none with no --duration and no keys (standard input is no file or pipe) "
      "would never end: give --duration or keys on standard input"};
}

int run(const Options& options) {
  if (Fallible<void> can_end = check_the_run_can_end(options); !can_end) {
    return usage_error(can_end.failure());
  }
  if (Fallible<void> conversions = check_text_conversions(); !conversions) {
    return usage_error(conversions.failure());
  }
  std::optional<Font> font_file;
  if (!options.font_file.empty()) {
    Fallible<Font> loaded = load_hex_font(options.font_file);
    if (!loaded) return usage_error(loaded.failure());
    font_file = std::move(*loaded);
  }
  const Font& font = font_file ? *font_file : Font::builtin();
  OutputFiles outputs;
  if (Fallible<void> opened = outputs.open({options.screenshot_file, options.dump_state_file,
                                            options.record_file, options.font_file});
      !opened) {
    return usage_error(opened.failure());
  }
  std::unique_ptr<GifRecorder> recorder;
  if (std::unique_ptr<OutputFile> recording = outputs.take_recording()) {
    Fallible<std::unique_ptr<GifRecorder>> opened =
        GifRecorder::open(std::move(recording), options.record_fps, font);
    if (!opened) return usage_error(opened.failure());
    recorder = std::move(*opened);
  }

  const Fallible<ChosenDisplay> chosen = choose_display(options);
  if (!chosen) return usage_error(chosen.failure());
  for (const std::string& warning : idle_option_warnings(options, *chosen)) warn(warning);
  const bool input_redirected = is_redirected(STANDARD_INPUT);
  const bool output_redirected = is_redirected(STANDARD_OUTPUT);
  NoneFrontend frontend;

  TimelineSettings timeline;
  if (options.speed && !options.speed->max) timeline.speed = options.speed->factor;
  timeline.duration_seconds = options.duration_seconds;
  timeline.clock_readings = options.clock_readings;
  timeline.costs = original_machine_costs();
  HostPlatform platform(frontend, nullptr, timeline);
  platform.set_sampler(recorder.get());

  MachineSetup setup;
  setup.text_rows = options.text_rows;
  setup.model = options.colour_model;
  setup.raw_command_tail = options.raw_command_tail;
  setup.input_redirected = input_redirected;
  setup.output_redirected = output_redirected;
  Machine machine(platform, setup);
  platform.attach(machine.screen, machine.keyboard.buffer);

  const ProgramEnd end = run_program(machine, run_display_program);

  std::vector<Failure> failed_outputs = outputs.write(machine, font, platform.now_ns());
  if (recorder) {
    // The recording ends with its last moment; the console's restoration is no part of it.
    platform.set_sampler(nullptr);
    if (Fallible<void> finished = recorder->finish(); !finished) {
      failed_outputs.push_back(finished.failure());
    }
  }
  restore_console(machine);
  frontend.finish(machine.screen);

  // Shown nowhere, a run-time error's report reaches the user only here.
  if (end.error_number != 0 && !output_redirected) {
    std::fputs(report_for_stream(error_report(end)).c_str(), stderr);
  }
  if (!failed_outputs.empty()) {
    for (const Failure& failure : failed_outputs) usage_error(failure);
    return EXIT_USAGE;
  }
  if (options.stats) std::fputs(run_statistics(platform).c_str(), stderr);
  return 0;
}

}  // namespace

int main() {
  install_signal_handlers();
  if (Fallible<void> handles = open_closed_standard_handles(); !handles) {
    return usage_error(handles.failure());
  }
  const ConsoleText console_text;
  const Fallible<std::vector<std::string>> arguments = windows_arguments();
  if (!arguments) return usage_error(arguments.failure());
  const CommandLine command_line = parse_command_line(*arguments);
  if (!command_line) return usage_error(command_line.failure());
  const Options& options = *command_line;
  if (options.help) {
    std::fputs(help_text().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(version_text().c_str(), stdout);
    return 0;
  }
  if (options.list_presets) {
    std::fputs(preset_list_text().c_str(), stdout);
    return 0;
  }
  return run(options);
}
