// Reading a --font file: whole, but never more than a font can sensibly be, and never held up
// past a request to stop.
#pragma once

#include <cstddef>
#include <string>

#include "host/fallible.hpp"

namespace velumo {

// The largest font file read: the whole of Unifont's .hex, every plane, is about 9 MB.
inline constexpr std::size_t FONT_FILE_MAX_BYTES = std::size_t{16} << 20;

// The file's bytes; a failure when it cannot be read, is a device (/dev/zero would never end), is
// larger than FONT_FILE_MAX_BYTES, or a stop was asked for (SIGTERM, SIGHUP) while it was read,
// as from a pipe that sends nothing.
Fallible<std::string> read_font_file(const std::string& path);

}  // namespace velumo
