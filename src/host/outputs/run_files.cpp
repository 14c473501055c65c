/*
 * Ties the font, the outputs and the recorder together at both ends of a run. Opening loads the
 * font first, because the recorder is built with it, and takes the recording's file out of the
 * outputs for the recorder to own. Writing handles the screenshot and the dump, then finishes the
 * recording even when one of those failed.
 */
#include "host/outputs/run_files.hpp"

#include <utility>

namespace velumo {

namespace {

Fallible<std::unique_ptr<const Font>> load_font(const Options& options) {
  // A null pointer here is a success: RunFiles::font() then falls back to the built-in glyphs.
  if (options.font_file.empty()) return std::unique_ptr<const Font>();
  Fallible<Font> loaded = load_hex_font(options.font_file);
  VELUMO_TRY(loaded);
  return std::make_unique<const Font>(std::move(*loaded));
}

}  // namespace

Fallible<RunFiles> open_run_files(const Options& options) {
  RunFiles files;
  Fallible<std::unique_ptr<const Font>> font_file = load_font(options);
  VELUMO_TRY(font_file);
  files.font_file = std::move(*font_file);
  VELUMO_TRY(files.outputs.open(
      {options.screenshot_file, options.dump_state_file, options.record_file, options.font_file}));
  // Null when no recording was asked for, which leaves the recorder null too.
  if (std::unique_ptr<OutputFile> recording = files.outputs.take_recording()) {
    Fallible<std::unique_ptr<GifRecorder>> recorder =
        GifRecorder::open(std::move(recording), options.record_fps, files.font());
    VELUMO_TRY(recorder);
    files.recorder = std::move(*recorder);
  }
  return files;
}

std::vector<Failure> write_run_files(RunFiles& files, const Machine& machine,
                                     HostPlatform& platform) {
  std::vector<Failure> failed = files.outputs.write(machine, files.font(), platform.now_ns());
  if (files.recorder) {
    // The recording ends with its last moment; the console's restoration is no part of it.
    platform.set_sampler(nullptr);
    if (Fallible<void> finished = files.recorder->finish(); !finished) {
      failed.push_back(finished.failure());
    }
  }
  return failed;
}

}  // namespace velumo
