// Whether a GL renderer may be drawn by graphics hardware, found before any GL is loaded: making
// a GL renderer only to find the processor draws it costs a GL driver's start, its threads and
// memory. Kept with Xlib's headers out of the rest of the window, like display_watch.
#pragma once

#include <SDL.h>

namespace velumo {

// False where GL can only be drawn by the processor: an X server that offers no direct rendering
// (neither DRI3 nor DRI2, as a virtual one), or a video driver that draws into memory. True where
// hardware may be there, which only making the renderer can tell.
bool gl_may_be_hardware(SDL_Window* window);

}  // namespace velumo
