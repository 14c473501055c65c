// Reading a --font file on Windows: whole, within FONT_FILE_MAX_BYTES, never a device (CON would
// wait for typing for ever) nor the program's own standard output or error.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "host/glyphs/font_file.hpp"
#include "host/process/error_text.hpp"
#include "host/process/signals.hpp"
#include "windows/process/file_identity.hpp"
#include "windows/process/wide_text.hpp"

namespace velumo {

Fallible<std::string> read_font_file(const std::string& path) {
  const std::string name = file_name_for_message(path);
  const auto failed = [](std::string what) { return Failure{std::move(what)}; };
  const auto too_large = [&] {
    return failed("font file " + name + " is larger than " +
                  std::to_string(FONT_FILE_MAX_BYTES >> 20) + " MB");
  };
  const std::optional<FileIdentity> identity = identity_of_path(path);
  if (identity && identity->character_device) {
    return failed("font file " + name + " is a device, not a file");
  }
  if (identity) {
    std::string own;
    if (identity_of_descriptor(1) == identity) own = "standard output";
    if (identity_of_descriptor(2) == identity)
      own += (own.empty() ? "" : " and ") + std::string("standard error");
    if (!own.empty()) return failed("font file " + name + " is the program's own " + own);
  }
  std::FILE* file = _wfopen(wide_of(path).c_str(), L"rb");
  if (file == nullptr) return failed("cannot open font file " + name + ": " + std::strerror(errno));
  std::string text;
  char block[65536];
  std::optional<Failure> failure;
  for (;;) {
    if (stop_requested()) {
      failure = failed("stopped while reading font file " + name);
      break;
    }
    const std::size_t got = std::fread(block, 1, sizeof block, file);
    if (got == 0) {
      if (std::ferror(file)) {
        failure = failed("cannot read font file " + name + ": " + std::strerror(errno));
      }
      break;
    }
    // One byte past the most is enough to know: a file that grows while read is cut short here.
    if (text.size() + got > FONT_FILE_MAX_BYTES) {
      failure = too_large();
      break;
    }
    text.append(block, got);
  }
  std::fclose(file);
  if (failure) return *failure;
  return text;
}

}  // namespace velumo
