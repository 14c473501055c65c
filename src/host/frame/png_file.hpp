// Screenshots: a frame as a 640 x 400 PNG of 8-bit RGB, one image pixel per plane pixel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "host/frame/frame.hpp"

namespace velumo {

// Writes to a file the caller opened, so that an unwritable path is known before the run; the
// file stays open. Returns the reason it failed, in a few words for the caller's own line, or
// nothing when the image was written.
std::optional<std::string> write_png(std::FILE* file, const Frame& frame);

std::optional<std::string> write_png(const std::string& path, const Frame& frame);

// An image of `width` x `height` pixels of 0x00RRGGBB, rows from the top, appended to `out` as a
// PNG of 8-bit RGB; quickly rather than small, for images made many times a second. False
// (`out` as it was) when libpng fails, which only running out of memory makes it do.
bool append_png(int width, int height, const std::uint32_t* pixels, std::string& out);

}  // namespace velumo
