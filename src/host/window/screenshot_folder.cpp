#include "host/window/screenshot_folder.hpp"

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velumo {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<std::filesystem::path> pictures_dir_from_user_dirs() {
  // GLib reads the file once and keeps what it found for the life of the process.
  const char* named = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
  if (named == nullptr) return std::nullopt;
  return std::filesystem::path(named);
}

// Falls through three sources in turn. An XDG_PICTURES_DIR that is empty or relative, such as
// "Pictures", counts as not set, so the result does not hang on the current folder.
std::filesystem::path pictures_folder() {
  if (const std::string set = environment("XDG_PICTURES_DIR"); !set.empty() && set[0] == '/') {
    return set;
  }
  if (auto named = pictures_dir_from_user_dirs()) return *named;
  return std::filesystem::path(g_get_home_dir()) / "Pictures";
}

}  // namespace velumo
