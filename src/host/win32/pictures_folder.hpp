// Where F12 puts its screenshots on Windows: the user's Pictures folder, as the system names it.
#pragma once

#include <filesystem>

namespace velumo {

// The known folder Pictures; the current folder when the system names none.
std::filesystem::path windows_pictures_folder();

}  // namespace velumo
