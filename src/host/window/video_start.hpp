// Starting SDL's video system on a display that shows what is drawn, with the video drivers that
// can work here, and a display that goes away meanwhile noticed rather than ending the process.
#pragma once

#include "host/fallible.hpp"

namespace velumo {

// The video system on a display that shows what is drawn. When no display answers, SDL goes on
// to a driver that draws into memory: a run that nobody sees. That driver is taken only when
// `invisible_allowed` and the user named it in SDL_VIDEODRIVER. `x11_only`: the picture goes
// into a handed-over window, which is always an X window. A failure says why not; it is also the
// display's loss when display_lost() is true after it (it went away while the video started).
Fallible<void> start_video(bool invisible_allowed, bool x11_only);

}  // namespace velumo
