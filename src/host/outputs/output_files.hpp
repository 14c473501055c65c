// The files a run writes: the screenshot and the state dump when it ends, the recording while it
// runs. Each is written whole or not at all (host/outputs/output_file.hpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/glyphs/font.hpp"
#include "host/outputs/output_file.hpp"
#include "services/runtime/machine.hpp"

namespace velumo {

// The files asked for; an empty name: none.
struct OutputFileNames {
  std::string screenshot;
  std::string dump_state;
  std::string record;
  std::string font;  // read, never written: no output may be it
};

class OutputFiles {
 public:
  // Checks every output asked for and opens where it goes, creating nothing at its path; a
  // failure when one cannot be written, when two outputs name one file, or when an output is the
  // font file.
  Fallible<void> open(const OutputFileNames& names);
  // The recording's file, handed to its recorder; nothing when none is asked for.
  std::unique_ptr<OutputFile> take_recording() { return std::move(recording_); }
  // Writes what the screen shows now and puts each file in place; a failure for each that failed.
  std::vector<Failure> write(const Machine& machine, const Font& font, std::uint64_t timeline_ns);

 private:
  std::unique_ptr<OutputFile> screenshot_;
  std::unique_ptr<OutputFile> dump_;
  std::unique_ptr<OutputFile> recording_;
};

}  // namespace velumo
