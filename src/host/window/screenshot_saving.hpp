// A screenshot saved by a key (F12) into a folder, under a name that says when it was taken and
// never over an earlier one: for every window frontend, whichever folder its system names.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

#include "host/fallible.hpp"
#include "host/frame/frame.hpp"

namespace velumo {

// velumo-YYYYMMDD-HHMMSS.png for the first attempt, then -2, -3, ... for shots in one second.
std::string screenshot_file_name(const std::tm& local_time, int attempt);

// Writes the frame as a PNG in `folder` (created when missing), or in the current folder when
// that cannot be had. Returns the file's path, or the failure that names the file it tried.
Fallible<std::filesystem::path> save_screenshot(const Frame& frame,
                                                const std::filesystem::path& folder);

}  // namespace velumo
