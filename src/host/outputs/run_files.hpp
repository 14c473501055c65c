// The files of a run: the font it draws with and the outputs it writes, opened before anything
// runs, so that a font that cannot be read or an unwritable path is reported at once, and written
// at the end. The same for every main that runs the machine with outputs.
#pragma once

#include <memory>
#include <vector>

#include "host/command_line/options.hpp"
#include "host/fallible.hpp"
#include "host/glyphs/font.hpp"
#include "host/outputs/gif_recorder.hpp"
#include "host/outputs/output_files.hpp"
#include "host/timeline/host_platform.hpp"
#include "services/runtime/machine.hpp"

namespace velumo {

// Moved as a whole: what others keep a reference to (the font, which a display and the recorder
// draw with) lives on the heap.
struct RunFiles {
  std::unique_ptr<const Font> font_file;  // none: the built-in glyphs
  OutputFiles outputs;
  std::unique_ptr<GifRecorder> recorder;  // none: no recording asked for

  const Font& font() const { return font_file ? *font_file : Font::builtin(); }
};

// The font of --font, then every output asked for, then the recorder; the first failure.
Fallible<RunFiles> open_run_files(const Options& options);

// Writes what the screen shows now into the outputs and ends the recording with the platform's
// last moment, before the console is given back; a failure for each output not written whole.
std::vector<Failure> write_run_files(RunFiles& files, const Machine& machine,
                                     HostPlatform& platform);

}  // namespace velumo
