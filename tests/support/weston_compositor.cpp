#include "support/weston_compositor.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace velumo::testing {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// No panel (its clock would change the picture) and a plain background to tell windows from.
constexpr char WESTON_CONFIG[] =
    "[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff203040\n";

}  // namespace

Weston::Weston(Backend backend) {
  if (backend == Backend::x11 && x_.name().empty()) return;
  static std::atomic<int> count{0};
  socket_ = "velumo-test-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  std::ofstream(runtime_.path("weston.ini")) << WESTON_CONFIG;
  const std::string config = "--config=" + runtime_.path("weston.ini");
  const std::string width = "--width=" + std::to_string(WESTON_OUTPUT_WIDTH);
  const std::string height = "--height=" + std::to_string(WESTON_OUTPUT_HEIGHT);
  const std::string log = "--log=" + runtime_.path("weston.log");
  const EnvironmentChanges environment{
      {"XDG_RUNTIME_DIR", runtime_.path("")},
      {"WAYLAND_DISPLAY", std::nullopt},
      {"WAYLAND_SOCKET", std::nullopt},
      {"DISPLAY", backend == Backend::x11 ? std::optional(x_.name()) : std::nullopt}};
  // Drawn by pixman, weston puts a window's pixels on its output as they are.
  pid_ = start_beside(
      {"weston",
       backend == Backend::x11 ? "--backend=x11-backend.so" : "--backend=headless-backend.so",
       "--socket=" + socket_, config, width, height, log, "--use-pixman", "--idle-time=0"},
      environment);
  const auto deadline = Clock::now() + std::chrono::seconds(WESTON_WAIT_SECONDS);
  while (Clock::now() < deadline && !std::filesystem::exists(runtime_.path(socket_ + ".lock"))) {
    std::this_thread::sleep_for(50ms);
  }
  // The lock is taken just before the socket listens, and the shell starts after it.
  while (Clock::now() < deadline && !std::filesystem::exists(runtime_.path(socket_))) {
    std::this_thread::sleep_for(50ms);
  }
  std::this_thread::sleep_for(500ms);
  if (backend == Backend::x11) {
    const std::string found =
        tool({"xdotool", "search", "--sync", "--class", "^Weston Compositor$"});
    output_window_ = found.substr(0, found.find('\n'));
    // weston draws its pointer over what it shows: it goes to the output's corner, where no
    // window's picture can be (a title bar is above it).
    tool({"xdotool", "mousemove", "20", "20", "sleep", "0.2", "mousemove", "0", "0"});
  }
}

Weston::~Weston() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i) usleep(50'000);
    if (waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
}

bool Weston::started() const {
  return pid_ > 0 && std::filesystem::exists(runtime_.path(socket_));
}

EnvironmentChanges Weston::program_environment() const {
  return {{"DISPLAY", std::nullopt},
          {"WAYLAND_DISPLAY", socket_},
          {"XDG_RUNTIME_DIR", runtime_.path("")},
          {"SDL_VIDEODRIVER", std::nullopt},
          {"HOME", runtime_.path("home")}};
}

#if VELUMO_TEST_X11
Picture Weston::capture() const {
  return capture_window(x_.name(), std::stoul(output_window_));
}
#endif

void Weston::key(const std::string& name) {
  tool({"xdotool", "windowfocus", "--sync", output_window_});
  tool({"xdotool", "key", name});
}

void Weston::click(int x, int y) {
  tool({"xdotool", "mousemove", std::to_string(x + 50), std::to_string(y + 50), "sleep", "0.2",
        "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.2", "click", "1"});
}

std::string Weston::tool(const std::vector<std::string>& command) {
  RunOptions options;
  options.input_handle = Handle::null_device;
  options.time_limit_seconds = WESTON_WAIT_SECONDS;
  options.environment = {{"DISPLAY", x_.name()}};
  return run_command(command, options).standard_output;
}

}  // namespace velumo::testing
