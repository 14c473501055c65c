// The id of an X window to draw in, as the command line and a screensaver give it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velumo {

// An X window id as --window-id and XSCREENSAVER_WINDOW give it: decimal or 0x-hex, 1..2^32-1.
std::optional<std::uint32_t> parse_window_id(std::string_view text);

}  // namespace velumo
