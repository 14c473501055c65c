// Whether this system converts the machine's text: UTF-8 to Shift-JIS (CP932) for the command
// tail and the keys, back for the report written to a stream.
#pragma once

#include "host/fallible.hpp"

namespace velumo {

// The machine's converters throw where the C library lacks CP932; checked once, before anything
// is set up, so that no later step meets that.
Fallible<void> check_text_conversions();

}  // namespace velumo
