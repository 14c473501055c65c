// The plane sent to a texture of its own size, a changed part at a time, and enlarged by the
// graphics hardware: where a renderer is drawn by hardware, or was asked for by name.
#pragma once

#include <SDL.h>

#include <memory>

#include "host/frame/geometry.hpp"
#include "host/window/presenter.hpp"

namespace velumo {

// The presenter for the program's own window when a renderer should draw it, nullptr when the
// processor draws it better: a GL that only the processor would draw (found cheaply where it
// can be, before any GL is loaded), or no renderer at all. A renderer named in SDL_RENDER_DRIVER
// is taken as named, unless it is SDL's software one (the processor presenter is that). A GL
// renderer has SDL make the window anew, with GL's visual.
std::unique_ptr<Presenter> make_gpu_presenter(SDL_Window* window, Aspect aspect, bool fill);

}  // namespace velumo
