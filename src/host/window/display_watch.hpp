// Notice of a display server that went away, or of a window another client destroyed, for display
// systems that would otherwise end the process on the spot (Xlib's handlers exit), or crash in a
// library that goes on with a connection that is gone, before the end sequence and without the
// files asked for.
#pragma once

#include <SDL.h>

namespace velumo {

// Xlib's handlers for a broken connection and for protocol errors, in place before the video
// system makes its first call to the display. Does nothing where the display system needs none.
void guard_display_errors();

// Runs one step of the window's start-up (starting the video system, making a renderer) or one
// look at its events. When the display goes away during it, the step is left where it stands, and
// false is returned: the video and GL libraries, going on with the broken connection, may crash on
// it. Nothing of the display may be called after that.
//
// The step is left by a jump (siglongjmp) out of the library, which runs no destructor on the
// way: C++ leaves a jump over an object with one undefined. So while a step calls the display,
// nothing with a destructor may live in its frames or in the program's frames it calls through
// (no std::string, std::vector or unique_ptr local or temporary, and no object being made): a step
// keeps what it needs in a plain context and plain pointers, and what owns them is made outside
// it, before or after. Members of objects that outlive the step are not jumped over.
bool run_unless_display_lost(void (*step)(void*), void* context);

// From then on a BadWindow or BadDrawable for `window` (another client destroyed it) counts as
// the display lost.
void watch_window(SDL_Window* window);

// Whether a connection to the display broke, or the window watched was destroyed.
bool display_lost();

// Puts the handlers back in force, before each look at the display's events: the video library
// sets its own from time to time.
void keep_watching_display();

}  // namespace velumo
