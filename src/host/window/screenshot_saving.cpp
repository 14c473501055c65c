#include "host/window/screenshot_saving.hpp"

#include <unistd.h>

#include <memory>

#include "host/frame/png_file.hpp"
#include "host/outputs/output_file.hpp"

namespace velumo {

namespace {

// Shots taken within one second get a number; past this many something else is wrong.
constexpr int MAX_ATTEMPTS = 100;

}  // namespace

std::string screenshot_file_name(const std::tm& local_time, int attempt) {
  char name[64];
  const std::size_t length = std::strftime(name, sizeof name, "velumo-%Y%m%d-%H%M%S", &local_time);
  std::string file(name, length);
  if (attempt > 1) {
    file += '-';
    file += std::to_string(attempt);
  }
  return file + ".png";
}

Fallible<std::filesystem::path> save_screenshot(const Frame& frame,
                                                const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::filesystem::path target = folder;
  if (!std::filesystem::is_directory(target, ignored) ||
      access(target.string().c_str(), W_OK) != 0) {
    target = ".";
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The shot is written under the first name not yet taken, and a failure names that file: the
  // earlier shots of this second are not the ones that failed.
  int attempt = 1;
  while (attempt < MAX_ATTEMPTS &&
         std::filesystem::symlink_status(target / screenshot_file_name(local, attempt), ignored)
                 .type() != std::filesystem::file_type::not_found) {
    ++attempt;
  }
  const std::filesystem::path tried = target / screenshot_file_name(local, attempt);
  const Fallible<std::unique_ptr<OutputFile>> opened = OutputFile::open(tried.string());
  if (!opened) {
    return Failure{output_failure("the screenshot", tried.string(), opened.failure().message)};
  }
  const std::unique_ptr<OutputFile>& file = *opened;
  if (std::optional<std::string> failed = write_png(file->stream(), frame)) {
    return Failure{output_failure("the screenshot", tried.string(), *failed)};
  }
  for (; attempt <= MAX_ATTEMPTS; ++attempt) {
    const std::filesystem::path path = target / screenshot_file_name(local, attempt);
    // Never over an earlier shot, even one another program is writing just now.
    const Fallible<OutputFile::Placement> placed = file->commit_as_new(path.string());
    if (!placed) {
      return Failure{output_failure("the screenshot", path.string(), placed.failure().message)};
    }
    if (*placed == OutputFile::Placement::placed) return path;
  }
  return Failure{"cannot write the screenshot: too many in " + target.string() + " this second"};
}

}  // namespace velumo
