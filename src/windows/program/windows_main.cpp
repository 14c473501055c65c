// velumo on Windows: options -> host -> start-up sequence -> display program -> end sequence, as
// on Linux, with the arguments from the UTF-16 command line and the run shown in a Win32 window
// or nowhere (--display=none); under a .scr name, the screensaver's arguments and settings.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display_program.hpp"
#include "host/command_line/answers.hpp"
#include "host/command_line/idle_options.hpp"
#include "host/command_line/options.hpp"
#include "host/command_line/resolved_display.hpp"
#include "host/command_line/screensaver_arguments.hpp"
#include "host/fallible.hpp"
#include "host/glyphs/font.hpp"
#include "host/none_frontend.hpp"
#include "host/outputs/run_files.hpp"
#include "host/outputs/run_statistics.hpp"
#include "host/process/descriptor_io.hpp"
#include "host/process/signals.hpp"
#include "host/process/standard_handles.hpp"
#include "host/process/text_conversions.hpp"
#include "host/process/warnings.hpp"
#include "host/timeline/host_platform.hpp"
#include "host/timeline/real_clock.hpp"
#include "host/timeline/run_settings.hpp"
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

// ---- Set-up

// The display a run gets: a window unless none is asked for (Windows always has a desktop), and
// never a terminal display.
Fallible<ResolvedDisplay> resolve_display(const Options& options) {
  switch (options.display) {
    case RequestedDisplay::terminal:
      return Failure{"--display=terminal: velumo on Windows draws in no terminal"};
    case RequestedDisplay::window:
    case RequestedDisplay::automatic:
      if (options.root) return Failure{"--root: Windows has no root window to draw in"};
      return options.window_id ? ResolvedDisplay::given_window : ResolvedDisplay::own_window;
    case RequestedDisplay::none:
      break;
  }
  return ResolvedDisplay::none;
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
  if (options.display != RequestedDisplay::none || options.duration_seconds) return {};
  if (is_redirected(STANDARD_INPUT)) return {};
  return Failure{
      "--display=none with no --duration and no keys (standard input is no file or pipe) "
      "would never end: give --duration or keys on standard input"};
}

// Where the run is shown: a Win32 window, which is its own key source, or nowhere.
struct Display {
  std::unique_ptr<Frontend> frontend = std::make_unique<NoneFrontend>();
  KeySource* keys = nullptr;
};

Fallible<Display> make_display(const Options& options, std::optional<Win32Placement> screensaver,
                               const Font& font) {
  const Fallible<ResolvedDisplay> resolved = resolve_display(options);
  VELUMO_TRY(resolved);
  for (const std::string& warning : idle_option_warnings(options, *resolved)) warn(warning);
  Display display;
  if (*resolved == ResolvedDisplay::none) return display;
  Fallible<std::unique_ptr<InteractiveFrontend>> window =
      make_win32_frontend(window_settings(options), window_placement(options, screensaver), font);
  VELUMO_TRY(window);
  display.keys = window->get();
  display.frontend = std::move(*window);
  return display;
}

// What a run is made of before the machine exists; moved as a whole.
struct RunParts {
  RunFiles files;
  StandardRedirections redirections;
  Display display;
};

// Every check and every part of the run, in order, the first failure ending it: the files before
// anything runs, the display last.
Fallible<RunParts> set_up(const Options& options, std::optional<Win32Placement> screensaver) {
  VELUMO_TRY(check_the_run_can_end(options));
  VELUMO_TRY(check_text_conversions());
  RunParts parts;
  Fallible<RunFiles> files = open_run_files(options);
  VELUMO_TRY(files);
  parts.files = std::move(*files);
  parts.redirections = {.input = is_redirected(STANDARD_INPUT),
                        .output = is_redirected(STANDARD_OUTPUT)};
  Fallible<Display> display = make_display(options, screensaver, parts.files.font());
  VELUMO_TRY(display);
  parts.display = std::move(*display);
  return parts;
}

// ---- End

// The exit status, and the lines standard error is left with.
int end_the_run(const Options& options, RunParts& parts, Machine& machine, HostPlatform& platform,
                const ProgramEnd& end) {
  // What the user saw last, before the console is given back.
  const std::vector<Failure> failed_outputs = write_run_files(parts.files, machine, platform);
  restore_console(machine);
  parts.display.frontend->finish(machine.screen);
  parts.display.frontend.reset();  // the window closes before anything more is written
  // A report on a screen that is gone by now is repeated where the user can read it.
  if (end.error_number != 0 && !parts.redirections.output) {
    std::fputs(report_for_stream(error_report(end)).c_str(), stderr);
  }
  if (!failed_outputs.empty()) {
    for (const Failure& failure : failed_outputs) usage_error(failure);
    return EXIT_USAGE;
  }
  if (options.stats) std::fputs(run_statistics(platform).c_str(), stderr);
  return 0;
}

// ---- Run

// The machine on its timeline, shown on the display set up, from the start-up sequence to the
// end of the display program; then the end.
int run(const Options& options, std::optional<Win32Placement> screensaver) {
  Fallible<RunParts> set = set_up(options, screensaver);
  if (!set) return usage_error(set.failure());
  RunParts& parts = *set;
  Display& display = parts.display;
  const SteadyClock real_clock;
  HostPlatform platform({*display.frontend, display.keys, real_clock},
                        timeline_settings(options, display.frontend->shows_frames()),
                        machine_setup(options, parts.redirections));
  platform.set_sampler(parts.files.recorder.get());
  Machine& machine = platform.machine();
  const ProgramEnd end = run_program(machine, run_display_program);
  return end_the_run(options, parts, machine, platform, end);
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
  if (const std::optional<std::string> answer = answer_in_place_of_a_run(*command_line)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  return run(*command_line, std::nullopt);
}
