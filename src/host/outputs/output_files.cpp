/*
 * Opens the outputs of a run in two passes and, at its end, writes the screenshot and the state
 * dump. The first pass compares the paths with one another and with the font's, the second opens
 * them, so a clash is reported before any temporary exists. Writing fills a file's stream and then
 * commits it; resetting the owner drops a temporary that was not committed.
 */
#include "host/outputs/output_files.hpp"

#include <cerrno>
#include <cstring>
#include <optional>

#include "host/frame/frame.hpp"
#include "host/frame/png_file.hpp"
#include "host/outputs/state_dump.hpp"
#include "host/process/error_text.hpp"

namespace velumo {

namespace {

// Holds references into the caller's names and the OutputFiles members, so a table of these must
// not outlive the call; assigning through `file` fills the member itself.
struct Wanted {
  const char* option;
  const char* what;
  const std::string& path;
  std::unique_ptr<OutputFile>& file;
};

}  // namespace

Fallible<void> OutputFiles::open(const OutputFileNames& names) {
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
        return Failure{std::string(option) + " and " + output.option + " name one file: '" +
                       file_name_for_message(output.path) + "'"};
      }
    }
    // Added after its own comparison, so an output is never matched against itself. With a font
    // and all three outputs asked for, the recording is compared with three earlier entries.
    taken.emplace_back(output.option, key);
  }
  for (const Wanted& output : wanted) {
    if (output.path.empty()) continue;
    Fallible<std::unique_ptr<OutputFile>> opened = OutputFile::open(output.path);
    // Outputs opened earlier in this loop stay in their members; their destructors remove the
    // temporaries.
    if (!opened) return Failure{output_failure(output.what, output.path, opened.failure().message)};
    output.file = std::move(*opened);
  }
  return {};
}

std::vector<Failure> OutputFiles::write(const Machine& machine, const Font& font,
                                        std::uint64_t timeline_ns) {
  std::vector<Failure> failures;
  if (screenshot_) {
    Frame frame;
    compose_frame(machine.screen, font, timeline_ns, frame);
    std::optional<std::string> reason = write_png(screenshot_->stream(), frame);
    if (!reason) {
      if (Fallible<void> committed = screenshot_->commit(); !committed) {
        reason = committed.failure().message;
      }
    }
    if (reason)
      failures.push_back({output_failure("the screenshot", screenshot_->path(), *reason)});
    screenshot_.reset();  // removes what a failure left
  }
  if (dump_) {
    const std::string dump = state_dump(machine);
    std::optional<std::string> reason;
    // A short write skips the commit, so the target keeps what it held. The stream buffers, so a
    // full disk may show only when the commit flushes.
    if (std::fwrite(dump.data(), 1, dump.size(), dump_->stream()) != dump.size()) {
      reason = std::strerror(errno);
    } else if (Fallible<void> committed = dump_->commit(); !committed) {
      reason = committed.failure().message;
    }
    if (reason) failures.push_back({output_failure("the state dump", dump_->path(), *reason)});
    dump_.reset();
  }
  return failures;
}

}  // namespace velumo
