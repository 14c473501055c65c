// Starting SDL's video system on a display that shows what is drawn, with the video drivers that
// can work here, and a display that goes away meanwhile noticed rather than ending the process.
#pragma once

#include <string>

namespace velumo {

enum class VideoStart { started, failed, display_lost };

// The video system on a display that shows what is drawn. When no display answers, SDL goes on
// to a driver that draws into memory: a run that nobody sees. That driver is taken only when
// `invisible_allowed` and the user named it in SDL_VIDEODRIVER. `x11_only`: the picture goes
// into a handed-over window, which is always an X window.
VideoStart start_video(bool invisible_allowed, bool x11_only, std::string& error);

}  // namespace velumo
