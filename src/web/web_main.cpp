// The web page's program: the page's address -> options -> the machine -> the end, shown on the
// page. As src/main.cpp, with the page in place of the window, the terminal and the files.
#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "display/display_program.hpp"
#include "host/glyphs/font.hpp"
#include "host/outputs/state_dump.hpp"
#include "host/timeline/host_platform.hpp"
#include "host/timeline/real_clock.hpp"
#include "host/timeline/run_settings.hpp"
#include "services/runtime/program_frame.hpp"
#include "web/page_bridge.hpp"
#include "web/page_platform.hpp"
#include "web/page_query.hpp"
#include "web/web_frontend.hpp"

using namespace velumo;

namespace {

constexpr int EXIT_USAGE = 2;

// The page's `input` as standard input: a file in the page's memory, read as a redirected
// standard input is.
bool provide_standard_input(const std::string& bytes) {
  const int fd = open("/standard-input", O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  const bool ok = written && lseek(fd, 0, SEEK_SET) == 0 && dup2(fd, STDIN_FILENO) == STDIN_FILENO;
  close(fd);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string query = argc > 1 ? argv[1] : "";
  const Fallible<PageRun> parsed = parse_page_query(query);
  if (!parsed) {
    velumo_page_usage_error(("velumo: " + parsed.failure().message).c_str(),
                            page_query_field_at_fault(query).c_str());
    return EXIT_USAGE;
  }
  const PageRun& run = *parsed;
  const Options& options = run.options;
  if (run.input && !provide_standard_input(*run.input)) {
    velumo_page_usage_error("velumo: the page cannot hold its input", "input");
    return EXIT_USAGE;
  }
  velumo_page_layout(options.scale.value_or(0), options.scale_fill ? 1 : 0,
                     options.aspect == Aspect::four_to_three ? 1 : 0, options.fullscreen ? 1 : 0);

  const Font& font = Font::builtin();
  const bool frame_words = velumo_page_start_drawing(run.webgl2 ? 1 : 0) != 0;
  WebFrontend frontend(font, frame_words ? PagePixels::frame_words : PagePixels::rgba_bytes);
  PageKeys keys(frontend, run.keys);
  // The page is the console: reports go on the screen, and without `input` keys come from it.
  const SteadyClock real_clock;
  PagePlatform platform({frontend, &keys, real_clock}, keys,
                        timeline_settings(options, frontend.shows_frames()),
                        machine_setup(options, {.input = run.input.has_value(), .output = false}));
  Machine& machine = platform.machine();

  const ProgramEnd end = run_program(machine, run_display_program);

  // The page keeps showing what the user saw last, as a screenshot at the end holds it.
  frontend.show(machine.screen, platform.now_ns());
  velumo_page_ended(state_dump(machine).c_str(), end.error_number);
  return 0;
}
