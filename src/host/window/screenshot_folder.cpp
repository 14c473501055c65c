#include "host/window/screenshot_folder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "host/frame/png_file.hpp"
#include "host/outputs/output_file.hpp"

namespace velumo {

namespace {

constexpr std::string_view PICTURES_KEY = "XDG_PICTURES_DIR";
// Shots taken within one second get a number; past this many something else is wrong.
constexpr int MAX_ATTEMPTS = 100;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::filesystem::path home_folder() {
  std::string home = environment("HOME");
  if (home.empty()) {
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
  }
  return home;
}

std::string read_whole_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::optional<std::filesystem::path> pictures_dir_from_user_dirs(
    std::string_view file_text, const std::filesystem::path& home) {
  std::optional<std::filesystem::path> found;
  while (!file_text.empty()) {
    const std::size_t end = file_text.find('\n');
    std::string_view line = trimmed(file_text.substr(0, end));
    file_text.remove_prefix(end == std::string_view::npos ? file_text.size() : end + 1);
    if (!line.starts_with(PICTURES_KEY)) continue;
    line = trimmed(line.substr(PICTURES_KEY.size()));
    if (!line.starts_with('=')) continue;
    line = trimmed(line.substr(1));
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
    std::string_view value = line.substr(1, line.size() - 2);
    // The format allows exactly two forms; anything else (a relative path, another variable)
    // is ignored, as the desktop's own tools ignore it.
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      value.remove_prefix(5);
      while (value.starts_with('/')) value.remove_prefix(1);
      found = value.empty() ? home : home / value;  // a later line overrides an earlier one
    } else if (value.starts_with('/')) {
      found = std::filesystem::path(value);
    }
  }
  return found;
}

std::filesystem::path pictures_folder() {
  const std::filesystem::path home = home_folder();
  if (const std::string set = environment("XDG_PICTURES_DIR"); !set.empty() && set[0] == '/') {
    return set;
  }
  std::filesystem::path config = environment("XDG_CONFIG_HOME");
  if (config.empty() || !config.is_absolute()) config = home / ".config";
  const std::string user_dirs = read_whole_file(config / "user-dirs.dirs");
  if (auto named = pictures_dir_from_user_dirs(user_dirs, home)) return *named;
  return home / "Pictures";
}

std::string screenshot_file_name(const std::tm& local_time, int attempt) {
  char name[64];
  const std::size_t length = std::strftime(name, sizeof name, "velumo-%Y%m%d-%H%M%S", &local_time);
  std::string file(name, length);
  if (attempt > 1) file += "-" + std::to_string(attempt);
  return file + ".png";
}

std::optional<std::filesystem::path> save_screenshot(const Frame& frame,
                                                     const std::filesystem::path& folder,
                                                     std::string& error) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::filesystem::path target = folder;
  if (!std::filesystem::is_directory(target, ignored) || access(target.c_str(), W_OK) != 0) {
    target = ".";
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::filesystem::path first = target / screenshot_file_name(local, 1);
  std::string reason;
  const std::unique_ptr<OutputFile> file = OutputFile::open(first.string(), reason);
  if (!file) {
    error = output_failure("the screenshot", first.string(), reason);
    return std::nullopt;
  }
  if (std::optional<std::string> failed = write_png(file->stream(), frame)) {
    error = output_failure("the screenshot", first.string(), *failed);
    return std::nullopt;
  }
  for (int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt) {
    const std::filesystem::path path = target / screenshot_file_name(local, attempt);
    // Never over an earlier shot, even one another program is writing just now.
    switch (file->commit_as_new(path.string(), reason)) {
      case OutputFile::Placement::placed:
        return path;
      case OutputFile::Placement::taken:
        continue;
      case OutputFile::Placement::failed:
        error = output_failure("the screenshot", path.string(), reason);
        return std::nullopt;
    }
  }
  error = "cannot write the screenshot: too many in " + target.string() + " this second";
  return std::nullopt;
}

}  // namespace velumo
