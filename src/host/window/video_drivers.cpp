/*
 * Turns the display variables into the comma-separated driver list SDL is to try, or into one line
 * that says why there is none. video_environment_now() takes the variables down once;
 * choose_video_drivers() then works from that value and the `look` callback alone, reading no
 * environment itself. It strikes out candidates that cannot work here, and words the refusal from
 * what it struck out.
 */
#include "host/window/video_drivers.hpp"

#include <cstdlib>
#include <optional>
#include <vector>

#include "host/window/window_settings.hpp"

namespace velumo {

namespace {

// Unset and set to nothing read the same, so callers test just for empty.
std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Empty items are dropped: "x11,,wayland" gives two parts and "," none. Spaces stay part of a
// name.
std::vector<std::string> split(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string list;
  for (const std::string& part : parts) list += (list.empty() ? "" : ",") + part;
  return list;
}

}  // namespace

VideoEnvironment video_environment_now(bool x11_only) {
  VideoEnvironment environment;
  environment.x11 = variable("DISPLAY");
  environment.wayland = variable("WAYLAND_DISPLAY");
  // A socket handed over stands for the compositor as well (and takes WAYLAND_DISPLAY's place).
  if (!variable("WAYLAND_SOCKET").empty()) environment.wayland = "WAYLAND_SOCKET";
  environment.requested = variable("SDL_VIDEODRIVER");
  environment.x11_only = x11_only;
  return environment;
}

VideoDrivers choose_video_drivers(const VideoEnvironment& environment,
                                  const std::function<WaylandOffer()>& look) {
  std::optional<std::string> wayland_trouble;  // empty once it is known to work
  // Unset means not looked yet, so a request that names wayland twice still looks once.
  const auto wayland_works = [&] {
    if (!wayland_trouble) {
      // A handed-over socket cannot be looked at without taking it from the video library.
      wayland_trouble = environment.wayland == "WAYLAND_SOCKET" ? std::string()
                                                                : why_wayland_cannot_start(look());
    }
    return wayland_trouble->empty();
  };
  const std::string compositor =
      environment.wayland == "WAYLAND_SOCKET"
          ? "the Wayland compositor handed over"
          : "the Wayland compositor WAYLAND_DISPLAY=" + environment.wayland;

  std::vector<std::string> candidates;
  if (!environment.requested.empty()) {
    candidates = split(environment.requested);
  } else if (std::string(PREFERRED_DRIVER) == "x11") {
    candidates = {"x11", "wayland"};
  } else {
    candidates = {"wayland", "x11"};
  }
  std::vector<std::string> order;
  bool wayland_refused = false;
  for (const std::string& driver : candidates) {
    if (driver == "wayland") {
      // Passed over before wayland_works(), so no time goes on a look whose answer could not
      // matter.
      if (environment.x11_only || environment.wayland.empty()) continue;
      if (!wayland_works()) {
        wayland_refused = true;
        continue;
      }
    } else if (driver == "x11" && environment.requested.empty() && environment.x11.empty()) {
      // A missing DISPLAY rules x11 out of the built-in order, but an x11 the user requested is
      // kept.
      continue;
    }
    order.push_back(driver);
  }
  if (!order.empty()) return {joined(order), ""};

  VideoDrivers refused;
  // A refusal implies that wayland_trouble is set. In the built-in order it also implies an empty
  // DISPLAY, since x11 would otherwise be in `order`.
  if (wayland_refused) {
    refused.refusal = compositor + ": " + *wayland_trouble;
    refused.refusal += environment.requested.empty()
                           ? ", and DISPLAY is not set for X11 (XWayland) either"
                           : " (SDL_VIDEODRIVER=" + environment.requested + ")";
  } else if (!environment.requested.empty()) {
    // Reached by "," and by "wayland" with no compositor named, for example.
    refused.refusal = "SDL_VIDEODRIVER=" + environment.requested +
                      " names no driver that can "
                      "open a window here";
  } else if (environment.x11_only) {
    refused.refusal = "no X display to find the window in (DISPLAY is not set)";
  } else {
    refused.refusal = NO_DISPLAY_NAMED;
  }
  return refused;
}

}  // namespace velumo
