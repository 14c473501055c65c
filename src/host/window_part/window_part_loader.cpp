/*
 * Finds the window module on disk, loads it and forwards two calls through the function table its
 * entry returns. Both public functions go through load_window_part, so either may come first, and
 * a failed load reaches the caller as a Failure. desktop_available looks at the environment before
 * that, so with none of its three variables set nothing is loaded.
 */
#include "host/window_part/window_part_loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "host/window/window_part.hpp"

namespace velumo {

namespace {

constexpr const char* MODULE_NAME = "velumo-window.so";

std::string program_folder() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/'));
}

// The module beside the program (a build folder) or where it is installed relative to the
// program (PREFIX/bin and PREFIX/libexec/velumo). Loaded for the rest of the process: the
// window's objects live until its end, and a second load finds it loaded.
Fallible<const WindowPart*> load_window_part() {
  const auto cannot = [](const std::string& why) {
    return Failure{"cannot open a window: the window part cannot be loaded (" + why + ")"};
  };
  const std::string folder = program_folder();
  if (folder.empty()) return cannot("cannot find the program's own folder");
  for (const std::string& candidate :
       {folder + "/" + MODULE_NAME,
        folder + "/" VELUMO_WINDOW_PART_FROM_PROGRAM "/" + MODULE_NAME}) {
    // A candidate that is not found is skipped; one that exists but fails to load ends the search
    // with dlopen's reason.
    if (access(candidate.c_str(), F_OK) != 0) continue;
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, not at a later
    // call.
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return cannot(dlerror());
    using Entry = const WindowPart* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(module, "velumo_window_part"));
    if (entry == nullptr) return cannot(dlerror());
    return entry();
  }
  return cannot(std::string("no ") + MODULE_NAME);
}

// A variable set to the empty text counts as not set.
bool set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

Fallible<void> desktop_available() {
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
    return Failure{NO_DISPLAY_NAMED};
  }
  const Fallible<const WindowPart*> part = load_window_part();
  if (!part) return part.failure();
  return (*part)->graphical_display_available();
}

Fallible<std::unique_ptr<InteractiveFrontend>> open_window(const WindowSettings& settings,
                                                           const Font& font) {
  const Fallible<const WindowPart*> part = load_window_part();
  if (!part) return part.failure();
  return (*part)->make_window_frontend(settings, font);
}

}  // namespace velumo
