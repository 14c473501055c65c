// What the desktop's window manager does for the program's window. Kept with Xlib's headers out
// of the rest of the window, like display_watch.
#pragma once

#include <SDL.h>

namespace velumo {

// True when a window manager is there to make the window full screen when asked. On a bare X
// server (a virtual one, a kiosk) nobody is: asked for full screen, SDL takes the window for the
// screen's size while it stays as it was. Other display systems always have one.
bool window_manager_makes_full_screen(SDL_Window* window);

}  // namespace velumo
