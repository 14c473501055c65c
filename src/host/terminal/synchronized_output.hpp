// Whether a terminal holds back a frame between the marks of a synchronized update, as far as
// its name tells: those known to, by the variables they set. A terminal that answers the
// question itself is believed before this.
#pragma once

#include <string>
#include <vector>

namespace velumo {

// environment: "NAME=value" strings.
bool known_to_synchronize(const std::vector<std::string>& environment);

}  // namespace velumo
