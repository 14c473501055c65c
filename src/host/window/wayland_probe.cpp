/*
 * Asks a Wayland compositor which globals it has, without binding any, and judges whether a window
 * could open there. look_at_wayland() queues a registry request and a sync, then read_until_done()
 * pumps events while the listeners fill one shared Listening, until the sync is answered or the
 * deadline passes. why_wayland_cannot_start() words the result, empty when nothing stands in the
 * way.
 */
#include "host/window/wayland_probe.hpp"

#include <cerrno>
#include <cstring>

#include "host/fallible.hpp"

#if VELUMO_WINDOW_WAYLAND
#include <poll.h>
#include <wayland-client.h>
#endif

namespace velumo {

#if VELUMO_WINDOW_WAYLAND
namespace {

// Both listeners get this as their data, so it must outlive the last dispatch.
struct Listening {
  WaylandOffer* offer;
  bool done = false;
};

void on_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  WaylandOffer& offer = *static_cast<Listening*>(data)->offer;
  if (std::strcmp(interface, "wl_compositor") == 0) offer.compositor = true;
  if (std::strcmp(interface, "xdg_wm_base") == 0) offer.shell = true;
  if (std::strcmp(interface, "wl_seat") == 0) offer.seat = true;
}

// libwayland aborts on an event whose listener slot is null, so the slot is filled though nothing
// is done.
void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_remove};

// The answer to the sync request sent after the registry's: every global has been told by then.
void on_sync_done(void* data, wl_callback*, std::uint32_t) {
  static_cast<Listening*>(data)->done = true;
}

const wl_callback_listener SYNC_LISTENER = {on_sync_done};

std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Reads and handles events until the sync is answered or the time is up; the library's own
// round trip would wait for ever on a compositor that does not answer.
Fallible<void> read_until_done(wl_display* display, Listening& listening,
                               std::chrono::steady_clock::time_point deadline) {
  const int fd = wl_display_get_fd(display);
  while (!listening.done) {
    // Preparing fails while events are still queued, so those are handled first. Once it succeeds,
    // the read must be either done or cancelled on every path.
    while (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) {
        return Failure{system_error("the connection broke")};
      }
      // The sync's answer may have been among the queued events; polling now could wait for data
      // that never comes.
      if (listening.done) return {};
    }
    // The queued requests go out here. EAGAIN means a full socket; the next round flushes the
    // rest.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return Failure{system_error("the connection broke")};
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait{fd, POLLIN, 0};
    // Worked out anew each round, so events and signals do not stretch the bound: 1500 ms into
    // 2000, poll gets 500. A negative timeout would make poll wait for ever, hence the test.
    const int ready = left.count() > 0 ? poll(&wait, 1, static_cast<int>(left.count())) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      return Failure{"it did not answer in time"};
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
      return Failure{system_error("the connection broke")};
    }
  }
  return {};
}

}  // namespace

WaylandOffer look_at_wayland(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  WaylandOffer offer;
  // Given no name, libwayland would take over a WAYLAND_SOCKET descriptor, which is why
  // choose_video_drivers() does not look in that case.
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    offer.trouble = system_error("it cannot be reached");
    return offer;
  }
  Listening listening{&offer};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &REGISTRY_LISTENER, &listening);
  wl_callback* sync = wl_display_sync(display);
  wl_callback_add_listener(sync, &SYNC_LISTENER, &listening);
  const Fallible<void> read = read_until_done(display, listening, deadline);
  offer.answered = static_cast<bool>(read);
  if (!read) offer.trouble = read.failure().message;
  wl_callback_destroy(sync);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offer;
}
#else
WaylandOffer look_at_wayland(std::chrono::milliseconds) {
  WaylandOffer offer;
  offer.trouble = "this velumo was built without Wayland's client library";
  return offer;
}
#endif

// `answered` comes first: after a timeout the flags may be half filled, and a missing one proves
// nothing.
std::string why_wayland_cannot_start(const WaylandOffer& offer) {
  if (!offer.answered) return offer.trouble;
  if (!offer.compositor || !offer.shell) return "it offers no desktop windows (xdg_wm_base)";
  if (!offer.seat) return "it offers no seat (no keyboard or pointer), which SDL's driver needs";
  return "";
}

}  // namespace velumo
