// velumo: options -> host -> start-up sequence -> display program -> end sequence.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/display_program.hpp"
#include "host/command_line/answers.hpp"
#include "host/command_line/idle_options.hpp"
#include "host/command_line/options.hpp"
#include "host/command_line/resolved_display.hpp"
#include "host/glyphs/font.hpp"
#include "host/none_frontend.hpp"
#include "host/outputs/run_files.hpp"
#include "host/outputs/run_statistics.hpp"
#include "host/process/descriptor_io.hpp"
#include "host/process/signals.hpp"
#include "host/process/standard_handles.hpp"
#include "host/process/text_conversions.hpp"
#include "host/process/warnings.hpp"
#include "host/terminal/cursor_addressing.hpp"
#include "host/terminal/terminal_frontend.hpp"
#include "host/terminal/terminal_key_source.hpp"
#include "host/timeline/host_platform.hpp"
#include "host/timeline/real_clock.hpp"
#include "host/timeline/run_settings.hpp"
#include "host/window_part/window_part_loader.hpp"
#include "services/runtime/program_frame.hpp"

using namespace velumo;

namespace {

constexpr int EXIT_USAGE = 2;

// Every failure of the set-up, and of an output at the end, ends the run here: one line, exit 2.
int usage_error(const Failure& failure) {
  std::fprintf(stderr, "velumo: %s\n", failure.message.c_str());
  return EXIT_USAGE;
}

WindowSettings window_settings(const Options& options) {
  return {options.aspect,     options.scale,     options.scale_fill,
          options.fullscreen, options.window_id, options.root};
}

// The display a run gets: with auto, a window when a graphical display answers, else the terminal
// when standard output is one, else none, but only for a run that ends by itself.
Fallible<ResolvedDisplay> resolve_display(const Options& options) {
  const ResolvedDisplay window = wants_handed_over_window(window_settings(options))
                                     ? ResolvedDisplay::given_window
                                     : ResolvedDisplay::own_window;
  switch (options.display) {
    case RequestedDisplay::window:
      return window;
    case RequestedDisplay::terminal:
      return ResolvedDisplay::terminal;
    case RequestedDisplay::automatic: {
      if (wants_handed_over_window(window_settings(options))) return window;
      // No window is no failure yet: the terminal, or none, may show the run instead.
      const Fallible<void> desktop = desktop_available();
      if (desktop) return window;
      // A terminal that cannot place the cursor (TERM=dumb) is passed over as no terminal.
      const Fallible<void> terminal = isatty(STDOUT_FILENO)
                                          ? terminal_places_the_cursor(std::getenv("TERM"))
                                          : Failure{"standard output is not a terminal"};
      if (terminal) return ResolvedDisplay::terminal;
      if (options.duration_seconds) return ResolvedDisplay::none;
      // Nothing would show the run, nor end it: it would go on unseen for ever.
      return Failure{"nowhere to show the screen (" + desktop.failure().message + "; " +
                     terminal.failure().message +
                     "): for a run without a screen use "
                     "--display=none with --duration, or with keys from a file or a pipe on "
                     "standard input"};
    }
    case RequestedDisplay::none:
      break;
  }
  return ResolvedDisplay::none;
}

// A run with no display ends by its duration, by its keys (a file or a pipe ends with its end; a
// terminal gives q), or never: standard input that is neither, such as the /dev/null a launcher
// gives, brings no key, and nothing would end the run but a signal. Refused before any output
// file is made, as auto refuses a run nothing would show or end.
Fallible<void> check_the_run_can_end(const Options& options) {
  if (options.display != RequestedDisplay::none || options.duration_seconds) return {};
  if (is_redirected(STDIN_FILENO) || isatty(STDIN_FILENO)) return {};
  return Failure{
      "--display=none with no --duration and no keys (standard input is no file, "
      "pipe or terminal) would never end: give --duration or keys on standard input"};
}

// Where the run is shown, and where its keys come from.
struct Display {
  std::unique_ptr<Frontend> frontend;
  std::unique_ptr<KeySource> separate_keys;  // keys from elsewhere than the frontend
  KeySource* keys = nullptr;                 // nullptr: none can arrive
};

// A window's events and a terminal's keyboard are their frontends' own, and go on with
// redirected input too (a window must still be closed, a terminal's job still stopped); then
// their keys only wait unread, as the keyboard reads standard input.
Display interactive(std::unique_ptr<InteractiveFrontend> frontend) {
  Display display;
  display.keys = frontend.get();
  display.frontend = std::move(frontend);
  return display;
}

Fallible<Display> make_display(const Options& options, const Font& font, bool input_redirected) {
  const Fallible<ResolvedDisplay> resolved = resolve_display(options);
  VELUMO_TRY(resolved);
  // Before a terminal display takes the screen over, where they would be lost.
  for (const std::string& warning : idle_option_warnings(options, *resolved)) warn(warning);
  switch (*resolved) {
    case ResolvedDisplay::own_window:
    case ResolvedDisplay::given_window: {
      auto window = open_window(window_settings(options), font);
      VELUMO_TRY(window);
      return interactive(std::move(*window));
    }
    case ResolvedDisplay::terminal: {
      auto terminal = make_terminal_frontend(options.terminal_mode, font);
      VELUMO_TRY(terminal);
      return interactive(std::move(*terminal));
    }
    case ResolvedDisplay::none:
      break;
  }
  // With nothing shown, keys still come from the terminal when standard input is one.
  Display none;
  none.frontend = std::make_unique<NoneFrontend>();
  if (!input_redirected && isatty(STDIN_FILENO)) {
    none.separate_keys = make_terminal_key_source(STDIN_FILENO);
    none.keys = none.separate_keys.get();
  }
  return none;
}

// The end signals' handlers, and the closed standard handles, as soon as the dynamic loader has
// mapped and relocated the libraries: before any of their constructors and before main, so that
// a signal in the first milliseconds ends the run in order rather than by its default action, and
// no file opened at start takes the number of a closed handle. main does both again (they are
// idempotent) and reports there what could not be done. Loading the libraries still comes first.
void start_early(int, char**, char**) {
  install_signal_handlers();
  (void)open_closed_standard_handles();
}
[[gnu::section(".preinit_array"), gnu::used]] constexpr void (*EARLY_START)(int, char**,
                                                                            char**) = start_early;

// ---- Set-up

// First of all: a usage error written to a broken pipe must not end the program by a signal, and
// no file opened below may take the number of a closed standard handle.
Fallible<Options> read_the_command_line(int argc, char** argv) {
  install_signal_handlers();
  VELUMO_TRY(open_closed_standard_handles());
  return parse_command_line(argc, argv);
}

// What a run is made of before the machine exists; moved as a whole.
struct RunParts {
  RunFiles files;
  StandardRedirections redirections;
  Display display;
};

// Every check and every part of the run, in order, the first failure ending it: the files before
// anything runs (what the outputs write takes their place only when it is complete), the display
// last.
Fallible<RunParts> set_up(const Options& options) {
  VELUMO_TRY(check_the_run_can_end(options));
  VELUMO_TRY(check_text_conversions());
  RunParts parts;
  Fallible<RunFiles> files = open_run_files(options);
  VELUMO_TRY(files);
  parts.files = std::move(*files);
  parts.redirections = {.input = is_redirected(STDIN_FILENO),
                        .output = is_redirected(STDOUT_FILENO)};
  Fallible<Display> display = make_display(options, parts.files.font(), parts.redirections.input);
  VELUMO_TRY(display);
  parts.display = std::move(*display);
  return parts;
}

// ---- End

// The console as the machine leaves it, then the terminal's modes and the window given back
// before anything more is written. Whether the machine's last text is still to be seen.
bool give_the_console_back(Display& display, Machine& machine) {
  restore_console(machine);
  display.frontend->finish(machine.screen);
  const bool text_stays_visible = display.frontend->leaves_text_visible();
  display.separate_keys.reset();
  display.frontend.reset();
  return text_stays_visible;
}

// The exit status, and the lines standard error is left with.
int end_the_run(const Options& options, RunParts& parts, Machine& machine, HostPlatform& platform,
                const ProgramEnd& end) {
  // What the user saw last, before the console is given back.
  const std::vector<Failure> failed_outputs = write_run_files(parts.files, machine, platform);
  const bool text_stays_visible = give_the_console_back(parts.display, machine);
  // A report written on a screen that is gone by now is repeated where the user can read it.
  if (end.error_number != 0 && !parts.redirections.output && !text_stays_visible) {
    const std::string report = report_for_stream(error_report(end));
    std::fputs(report.c_str(), stderr);
  }
  // A failed output makes the exit 2, and then standard error holds only what failed, one line
  // each: the figures of a run whose results are not all there are left out.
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
int run(const Options& options, RunParts& parts) {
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

}  // namespace

int main(int argc, char** argv) {
  const Fallible<Options> options = read_the_command_line(argc, argv);
  if (!options) return usage_error(options.failure());
  if (const std::optional<std::string> answer = answer_in_place_of_a_run(*options)) {
    std::fputs(answer->c_str(), stdout);
    return 0;
  }
  Fallible<RunParts> parts = set_up(*options);
  if (!parts) return usage_error(parts.failure());
  return run(*options, *parts);
}
