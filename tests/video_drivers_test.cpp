// The display drivers a window is tried on, chosen from the environment and from what a Wayland
// compositor offers, before the video library starts any of them.
#include "host/window/video_drivers.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velumo::testing {
namespace {

WaylandOffer offer_with(bool seat) {
  WaylandOffer offer;
  offer.answered = offer.compositor = offer.shell = true;
  offer.seat = seat;
  return offer;
}

WaylandOffer unanswered() {
  WaylandOffer offer;
  offer.trouble = "it did not answer in time";
  return offer;
}

TEST(VideoDrivers, WaylandOnlyWhereItsDriverCanStartElseX11ElseOneLine) {
  struct Case {
    const char* name;
    VideoEnvironment environment;
    std::optional<WaylandOffer> offer;  // none: the compositor must not be asked
    std::string order;
    std::string refusal_part;  // of the refusal, when the order is empty
  };
  const Case cases[] = {
      {"x11_only", {":0", "", "", false}, std::nullopt, "x11", ""},
      {"wayland_with_a_seat", {"", "wayland-0", "", false}, offer_with(true), "wayland", ""},
      {"both", {":0", "wayland-0", "", false}, offer_with(true), "x11,wayland", ""},
      {"no_seat_falls_back_to_xwayland",
       {":0", "wayland-0", "", false},
       offer_with(false),
       "x11",
       ""},
      {"no_seat_and_no_x11",
       {"", "wayland-0", "", false},
       offer_with(false),
       "",
       "WAYLAND_DISPLAY=wayland-0: it offers no seat"},
      {"no_desktop_windows",
       {"", "wayland-0", "", false},
       [] {
         WaylandOffer offer = offer_with(true);
         offer.shell = false;
         return offer;
       }(),
       "",
       "no desktop windows"},
      {"no_answer", {"", "wayland-0", "", false}, unanswered(), "", "did not answer in time"},
      {"neither", {"", "", "", false}, std::nullopt, "", "neither DISPLAY nor WAYLAND_DISPLAY"},
      {"an_x_window_to_draw_in", {":0", "wayland-0", "", true}, std::nullopt, "x11", ""},
      {"an_x_window_without_x11",
       {"", "wayland-0", "", true},
       std::nullopt,
       "",
       "DISPLAY is not set"},
      // A socket handed over cannot be looked at without taking it from the video library.
      {"socket_handed_over", {"", "WAYLAND_SOCKET", "", false}, std::nullopt, "wayland", ""},
      // The user's own order is kept, less a Wayland that cannot start.
      {"requested_wayland", {":0", "wayland-0", "wayland", false}, offer_with(true), "wayland", ""},
      {"requested_x11", {":0", "wayland-0", "x11", false}, std::nullopt, "x11", ""},
      {"requested_order",
       {":0", "wayland-0", "wayland,x11", false},
       offer_with(true),
       "wayland,x11",
       ""},
      {"requested_wayland_without_a_seat",
       {":0", "wayland-0", "wayland,x11", false},
       offer_with(false),
       "x11",
       ""},
      {"requested_only_wayland_without_a_seat",
       {":0", "wayland-0", "wayland", false},
       offer_with(false),
       "",
       "no seat"},
      {"requested_wayland_without_a_compositor",
       {":0", "", "wayland", false},
       std::nullopt,
       "",
       "SDL_VIDEODRIVER=wayland"},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const VideoDrivers drivers = choose_video_drivers(c.environment, [&] {
      ++asked;
      return c.offer.value_or(WaylandOffer{});
    });
    EXPECT_EQ(drivers.order, c.order) << c.name;
    EXPECT_EQ(asked, c.offer ? 1 : 0) << c.name;
    if (c.order.empty()) {
      EXPECT_NE(drivers.refusal.find(c.refusal_part), std::string::npos)
          << c.name << ": " << drivers.refusal;
      EXPECT_EQ(drivers.refusal.find('\n'), std::string::npos) << c.name;
    }
  }
}

}  // namespace
}  // namespace velumo::testing
