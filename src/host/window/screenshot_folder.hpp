// Where F12 puts its screenshots: the user's pictures folder as the XDG user directories name it,
// under a name that says when it was taken.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/frame/frame.hpp"

namespace velumo {

// XDG_PICTURES_DIR as a user-dirs.dirs file sets it: "$HOME/..." or an absolute path, quoted.
// Nothing when the file does not set it, or sets it in a form the format does not allow.
std::optional<std::filesystem::path> pictures_dir_from_user_dirs(std::string_view file_text,
                                                                 const std::filesystem::path& home);

// The folder for the process's environment: XDG_PICTURES_DIR when set, else the one named in
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config by default), else ~/Pictures.
std::filesystem::path pictures_folder();

// velumo-YYYYMMDD-HHMMSS.png for the first attempt, then -2, -3, ... for shots in one second.
std::string screenshot_file_name(const std::tm& local_time, int attempt);

// Writes the frame as a PNG in `folder` (created when missing), or in the current folder when
// that cannot be had. Returns the file's path, or nothing with a one-line message in `error`.
std::optional<std::filesystem::path> save_screenshot(const Frame& frame,
                                                     const std::filesystem::path& folder,
                                                     std::string& error);

}  // namespace velumo
