#include "host/outputs/output_files.hpp"

#include <cerrno>
#include <cstring>
#include <optional>

#include "host/command_line/error_text.hpp"
#include "host/frame/frame.hpp"
#include "host/frame/png_file.hpp"
#include "host/outputs/state_dump.hpp"

namespace velumo {

namespace {

struct Wanted {
  const char* option;
  const char* what;
  const std::string& path;
  std::unique_ptr<OutputFile>& file;
};

}  // namespace

bool OutputFiles::open(const OutputFileNames& names, std::string& error) {
  const Wanted wanted[] = {
      {"--screenshot", "the screenshot", names.screenshot, screenshot_},
      {"--dump-state", "the state dump", names.dump_state, dump_},
      {"--record", "the recording", names.record, recording_},
  };
  // Two writers of one file would leave it holding a mix of both, and an output over the font
  // would lose the font: both are refused before anything is written.
  std::vector<std::pair<const char*, FileKey>> taken;
  if (!names.font.empty()) taken.emplace_back("--font", file_key(names.font));
  for (const Wanted& output : wanted) {
    if (output.path.empty()) continue;
    const FileKey key = file_key(output.path);
    for (const auto& [option, other] : taken) {
      if (same_file(key, other)) {
        error = std::string(option) + " and " + output.option + " name one file: '" +
                file_name_for_message(output.path) + "'";
        return false;
      }
    }
    taken.emplace_back(output.option, key);
  }
  for (const Wanted& output : wanted) {
    if (output.path.empty()) continue;
    std::string reason;
    output.file = OutputFile::open(output.path, reason);
    if (!output.file) {
      error = output_failure(output.what, output.path, reason);
      return false;
    }
  }
  return true;
}

std::vector<std::string> OutputFiles::write(const Machine& machine, const Font& font,
                                            std::uint64_t timeline_ns) {
  std::vector<std::string> failures;
  if (screenshot_) {
    Frame frame;
    compose_frame(machine.screen, font, timeline_ns, frame);
    std::string reason;
    std::optional<std::string> failed = write_png(screenshot_->stream(), frame);
    if (failed || !screenshot_->commit(reason)) {
      failures.push_back(
          output_failure("the screenshot", screenshot_->path(), failed ? *failed : reason));
    }
    screenshot_.reset();  // removes what a failure left
  }
  if (dump_) {
    const std::string dump = state_dump(machine);
    std::string reason;
    if (std::fwrite(dump.data(), 1, dump.size(), dump_->stream()) != dump.size()) {
      reason = std::strerror(errno);
    }
    if (!reason.empty() || !dump_->commit(reason)) {
      failures.push_back(output_failure("the state dump", dump_->path(), reason));
    }
    dump_.reset();
  }
  return failures;
}

}  // namespace velumo
