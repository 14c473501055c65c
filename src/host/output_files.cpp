/*
 * Opens the requested screenshot and state dump files, and later fills them from the machine's
 * final or current state. Opening must come first, since writing skips any output that has no open
 * file. Each output is optional and reports its own failure through the error text.
 */
#include "host/output_files.hpp"

#include <cerrno>
#include <cstring>

#include "host/frame/frame.hpp"
#include "host/frame/png_file.hpp"
#include "host/state_dump.hpp"

namespace velumo {

namespace {

std::string cannot(const char* what, const std::string& path) {
  const int cause = errno;  // before anything else can change it
  return std::string("cannot write ") + what + " '" + file_name_for_message(path) +
         "': " + std::strerror(cause);
}

}  // namespace

bool OutputFiles::open(const Options& options, std::string& error) {
  if (!options.screenshot_file.empty()) {
    screenshot_path_ = options.screenshot_file;
    // Mode "wb" empties an existing file at once, even if nothing is written to it later.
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

bool OutputFiles::write(const Machine& machine, const Font& font, std::uint64_t timeline_ns,
                        std::string& error) {
  bool ok = true;
  if (screenshot_) {
    Frame frame;
    compose_frame(machine.screen, font, timeline_ns, frame);
    std::optional<std::string> failed = write_png(screenshot_.get(), frame);
    // Closing flushes buffered bytes, so it can fail after a good write. An earlier failure is
    // kept, being nearer the cause, and release() prevents a second close.
    if (std::fclose(screenshot_.release()) != 0 && !failed) failed = std::strerror(errno);
    if (failed) {
      error = "cannot write the screenshot '" + file_name_for_message(screenshot_path_) +
              "': " + *failed;
      ok = false;
    }
  }
  if (dump_) {
    const std::string dump = state_dump(machine);
    // After a short write the close is not reached, so errno still belongs to the write.
    if (std::fwrite(dump.data(), 1, dump.size(), dump_.get()) != dump.size() ||
        std::fclose(dump_.release()) != 0) {
      error = cannot("the state dump", dump_path_);
      ok = false;
    }
  }
  return ok;
}

}  // namespace velumo
