// Windows speaks UTF-16 (file names, the command line, the console); the host's text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velumo {

// UTF-8 to UTF-16; a byte that is not part of valid UTF-8 becomes U+FFFD.
std::wstring wide_of(std::string_view utf8);

// UTF-16 to UTF-8; nothing when the text holds a lone surrogate, which UTF-8 cannot carry.
bool utf8_of_wide(std::wstring_view wide, std::string& utf8);

// UTF-16 to UTF-8 for a text a user typed or the registry holds: one with a lone surrogate, which
// is no text, gives the empty text.
std::string utf8_or_nothing(std::wstring_view wide);

// The system's text for a Win32 error code, on one line.
std::string system_error_text(unsigned long error);

}  // namespace velumo
