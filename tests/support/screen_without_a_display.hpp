// The screen a run leaves, known without any display: the tests of real terminals and windows
// wait until what they show is exactly this, since a display under load may stand still half-way.
#pragma once

#include <string>
#include <vector>

#include "support/picture.hpp"

namespace velumo::testing {

// The screenshot of the run `arguments` asks for, without a display: standard input and output
// the console (/dev/null), so that a report is written on the screen and no key comes, ended at
// its prompt by a duration. Empty when the run fails.
Picture screen_without_a_display(const std::vector<std::string>& arguments);

}  // namespace velumo::testing
