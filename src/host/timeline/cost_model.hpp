// What each kind of work cost on the original machine, in timeline nanoseconds at speed 1.
#pragma once

#include "platform/platform.hpp"

namespace velumo {

CostTable original_machine_costs();

}  // namespace velumo
