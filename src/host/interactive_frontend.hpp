// A frontend that is also where its keys come from: a window with its events, the terminal it
// draws in (which shares its raw mode and its job control with the keys).
#pragma once

#include "host/frontend.hpp"
#include "host/key_source.hpp"

namespace velumo {

class InteractiveFrontend : public Frontend, public KeySource {};

}  // namespace velumo
