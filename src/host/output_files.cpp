#include "host/output_files.hpp"

#include <cerrno>
#include <cstring>

#include "host/state_dump.hpp"

namespace velumo {

namespace {

std::string cannot(const char* what, const std::string& path) {
  return std::string("cannot write ") + what + " '" + path + "': " + std::strerror(errno);
}

}  // namespace

bool OutputFiles::open(const Options& options, std::string& error) {
  if (!options.screenshot_file.empty()) {
    screenshot_path_ = options.screenshot_file;
    screenshot_.reset(std::fopen(screenshot_path_.c_str(), "wb"));
    if (!screenshot_) {
      error = cannot("the screenshot", screenshot_path_);
      return false;
    }
  }
  if (!options.dump_state_file.empty()) {
    dump_path_ = options.dump_state_file;
    dump_.reset(std::fopen(dump_path_.c_str(), "wb"));
    if (!dump_) {
      error = cannot("the state dump", dump_path_);
      return false;
    }
  }
  return true;
}

bool OutputFiles::write(const Machine& machine, std::uint64_t timeline_ns, std::string& error) {
  (void)timeline_ns;
  bool ok = true;
  if (dump_) {
    const std::string dump = state_dump(machine);
    if (std::fwrite(dump.data(), 1, dump.size(), dump_.get()) != dump.size() ||
        std::fclose(dump_.release()) != 0) {
      error = cannot("the state dump", dump_path_);
      ok = false;
    }
  }
  return ok;
}

}  // namespace velumo
