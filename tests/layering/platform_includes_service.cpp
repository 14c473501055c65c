// Compiled with the platform's own include path only (tests/compile_refused.cmake): the
// platform's headers are found, and a service's, included across the layers, must not be.
#include "platform/platform.hpp"
#include "platform/run_time_error.hpp"

#ifdef VELUMO_ACROSS_THE_LAYERS
#include "services/keyboard/key_buffer.hpp"
#endif
