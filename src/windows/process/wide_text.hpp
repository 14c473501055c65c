// Windows speaks UTF-16 (file names, the command line, the console); the host's text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace velumo {

// UTF-8 to UTF-16; a byte that is not part of valid UTF-8 becomes U+FFFD.
std::wstring wide_of(std::string_view utf8);

// UTF-16 to UTF-8; nothing when the text holds a lone surrogate, which UTF-8 cannot carry.
bool utf8_of_wide(std::wstring_view wide, std::string& utf8);

// The system's text for a Win32 error code, on one line.
std::string system_error_text(unsigned long error);

}  // namespace velumo
