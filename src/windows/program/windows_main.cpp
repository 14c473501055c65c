// velumo on Windows: options -> host -> start-up sequence -> display program -> end sequence, as
// on Linux, with the arguments from the UTF-16 command line and the run shown in a Win32 window
// or nowhere (--display=none); under a .scr name, the screensaver's arguments and settings.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display_program.hpp"
#include "host/command_line/idle_options.hpp"
#include "host/command_line/options.hpp"
#include "host/command_line/preset_list.hpp"
#include "host/command_line/screensaver_arguments.hpp"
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
#include "host/win32/screensaver_dialog.hpp"
#include "host/win32/screensaver_settings_store.hpp"
#include "host/win32/screensaver_start.hpp"
#include "host/win32/win32_frontend.hpp"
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

// The display a run gets: a window unless none is asked for (Windows always has a desktop), and
// never a terminal display.
Fallible<ChosenDisplay> choose_display(const Options& options) {
  switch (options.display) {
    case DisplayChoice::terminal:
      return Failure{"--display=terminal: velumo on Windows draws in no terminal"};
    case DisplayChoice::window:
    case DisplayChoice::automatic:
      if (options.root) return Failure{"--root: Windows has no root window to draw in"};
      return options.window_id ? ChosenDisplay::given_window : ChosenDisplay::own_window;
    case DisplayChoice::none:
      break;
  }
  return ChosenDisplay::none;
}

WindowSettings window_settings(const Options& options) {
  return {options.aspect,     options.scale,     options.scale_fill,
          options.fullscreen, options.window_id, options.root};
}

// Where the window goes: as the screensaver was asked, else into the window --window-id names
// (a handle), else a window of its own.
Win32Placement window_placement(const Options& options, std::optional<Win32Placement> screensaver) {
  if (screensaver) return *screensaver;
  if (options.window_id) return {Win32Placement::Kind::preview, *options.window_id};
  return {};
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

int run(const Options& options, std::optional<Win32Placement> screensaver) {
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
  std::unique_ptr<Frontend> frontend = std::make_unique<NoneFrontend>();
  KeySource* keys = nullptr;
  if (*chosen != ChosenDisplay::none) {
    Fallible<std::unique_ptr<InteractiveFrontend>> window =
        make_win32_frontend(window_settings(options), window_placement(options, screensaver), font);
    if (!window) return usage_error(window.failure());
    keys = window->get();
    frontend = std::move(*window);
  }

  TimelineSettings timeline;
  if (options.speed && !options.speed->max) timeline.speed = options.speed->factor;
  if (!options.speed && frontend->shows_frames()) timeline.speed = 1.0;
  timeline.duration_seconds = options.duration_seconds;
  timeline.clock_readings = options.clock_readings;
  timeline.costs = original_machine_costs();
  HostPlatform platform(*frontend, keys, timeline);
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
  frontend->finish(machine.screen);
  frontend.reset();  // the window closes before anything more is written

  // A report on a screen that is gone by now is repeated where the user can read it.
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

// Under the .scr name: the settings dialog, or a run with the settings it saved.
int run_screensaver(const std::vector<std::string>& arguments) {
  const Fallible<ScreensaverRequest> request = parse_screensaver_arguments(arguments);
  if (!request) return usage_error(request.failure());
  if (request->kind == ScreensaverRequest::Kind::configure) {
    if (Fallible<void> saved = run_screensaver_dialog(request->window); !saved) {
      return usage_error(saved.failure());
    }
    return 0;
  }
  const CommandLine command_line =
      parse_command_line(screensaver_run_arguments(load_screensaver_settings()));
  if (!command_line) return usage_error(command_line.failure());
  const Win32Placement placement{request->kind == ScreensaverRequest::Kind::preview
                                     ? Win32Placement::Kind::preview
                                     : Win32Placement::Kind::screensaver,
                                 request->window};
  return run(*command_line, placement);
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
  if (started_as_screensaver()) return run_screensaver(*arguments);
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
  return run(options, std::nullopt);
}
