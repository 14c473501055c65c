// The ten presets as --list-presets shows them, read from the display program's own rules.
#pragma once

#include <string>

namespace velumo {

// A table for standard output, ending with a line feed: a header line, a row without a token,
// then one row for each of @0 to @9, and a few lines on what the columns mean.
std::string preset_list_text();

}  // namespace velumo
