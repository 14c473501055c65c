// Where F12 puts its screenshots: the user's pictures folder as the XDG user directories name it,
// under a name that says when it was taken.
#pragma once

#include <filesystem>
#include <optional>

#include "host/window/screenshot_saving.hpp"

namespace velumo {

// XDG_PICTURES_DIR as the user-dirs.dirs file of the process's environment sets it
// ($XDG_CONFIG_HOME/user-dirs.dirs, ~/.config by default): "$HOME/..." or an absolute path,
// quoted. Nothing when the file does not set it, or sets it in a form the format does not allow.
// Read once for the process.
std::optional<std::filesystem::path> pictures_dir_from_user_dirs();

// The folder for the process's environment: XDG_PICTURES_DIR when set, else the one named in
// user-dirs.dirs, else ~/Pictures.
std::filesystem::path pictures_folder();

}  // namespace velumo
