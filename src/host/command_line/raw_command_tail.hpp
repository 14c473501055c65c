// The raw command tail: what the system keeps of the command line after the program's name, built
// from the message arguments. The machine's command_tail normalises it; this only builds it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/fallible.hpp"

namespace velumo {

// A blank and the message arguments joined by single blanks, each in Shift-JIS: converted from
// UTF-8 whatever the locale says, or taken byte for byte when it is not valid UTF-8. Empty without
// arguments. Cut to COMMAND_TAIL_MAX_LENGTH bytes (see cut_raw_command_tail). A character CP932
// cannot hold is an error wherever it stands, even past the cut.
Fallible<std::string> build_raw_command_tail(std::span<const std::string> message_arguments);

// The longest start of `tail`, at most COMMAND_TAIL_MAX_LENGTH bytes, that ends on a character
// boundary as command_tail will see the bytes.
std::string_view cut_raw_command_tail(std::string_view tail);

}  // namespace velumo
