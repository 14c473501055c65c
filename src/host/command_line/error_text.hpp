// Text from outside (the command line, a file name) as an error line shows it.
#pragma once

#include <string>
#include <string_view>

namespace velumo {

// The text with every control, line separator and byte that is not part of valid UTF-8 as '?'.
std::string without_controls(std::string_view part);

// A value from the command line as an error line shows it: short (its first 40 bytes, then
// "..."), and unable to break the line or drive the terminal.
std::string value_for_message(std::string_view value);
// The same in double quotes.
std::string quoted_for_message(std::string_view value);

// A file name from the command line as an error line shows it: every byte that could break the
// line or drive the terminal becomes '?', and a very long name keeps only its end, where the
// file's own name is.
std::string file_name_for_message(std::string_view name);

}  // namespace velumo
