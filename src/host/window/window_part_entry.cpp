// The entry of the window module; built into velumo-window.so only.
#include "host/window/window_frontend.hpp"
#include "host/window/window_part.hpp"

extern "C" [[gnu::visibility("default")]] const velumo::WindowPart* velumo_window_part() {
  static constexpr velumo::WindowPart PART{velumo::graphical_display_available,
                                           velumo::make_window_frontend};
  return &PART;
}
