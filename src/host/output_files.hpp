// The files a run writes when it ends: the screenshot and the state dump.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/glyphs/font.hpp"
#include "host/options.hpp"
#include "services/runtime/machine.hpp"

namespace velumo {

class OutputFiles {
 public:
  // Opens (creates) each file asked for; false with a one-line message when one cannot be.
  bool open(const Options& options, std::string& error);
  // Writes what the screen shows now; false with a message when a write fails.
  bool write(const Machine& machine, const Font& font, std::uint64_t timeline_ns,
             std::string& error);

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using File = std::unique_ptr<std::FILE, Closer>;

  File screenshot_;
  File dump_;
  std::string screenshot_path_;
  std::string dump_path_;
};

}  // namespace velumo
