// Notice of a display server that went away, for display systems that would otherwise end the
// process on the spot, before the end sequence and without the files asked for.
#pragma once

#include <SDL.h>

namespace velumo {

// From then on `lost` turns true when the window's connection to its display breaks; calls into
// the display after that do nothing. Does nothing where the display system needs no watching.
void watch_display_connection(SDL_Window* window, bool& lost);
// Puts the watch's handler back in force, before each look at the display's events.
void keep_watching_display();

}  // namespace velumo
