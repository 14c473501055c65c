// Compiled with the machine's own include path only (tests/compile_refused.cmake): the machine's
// headers are found, and the host's, included across the layers, must not be.
#include "display/display_program.hpp"
#include "services/screen/screen.hpp"

#ifdef VELUMO_ACROSS_THE_LAYERS
#include "host/frame/frame.hpp"
#endif
