// One output file of a run (a dump, a screenshot, a recording, a shot taken with F12), written
// whole or not at all.
//
// The bytes go to a temporary in the target's folder: an unnamed one where the file system has
// them (O_TMPFILE), which nothing else sees and which vanishes with the process however it ends,
// else a hidden ".NAME.XXXXXX" beside the target. Only a complete file, flushed to the disk, takes
// the target's place, by a rename; so the target holds either what it held before or the whole
// new file, whatever fails on the way (a full disk, a usage error found later, an end by signal).
//
// A target that is no regular file (a terminal, /dev/null, /dev/full, a named pipe) cannot be
// renamed onto: it is written directly. So is a target that is the file standard output or
// standard error goes to (/dev/stdout, or the very file they are redirected to): its bytes go
// through that handle, after whatever the program wrote there before.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/fallible.hpp"

namespace velumo {

// What a path names, to tell whether two paths are one file: the device and inode of a file that
// exists, else the absolute path with its folder's links resolved.
struct FileKey {
  bool exists = false;
  bool character_device = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string resolved;
};

FileKey file_key(const std::string& path);
bool same_file(const FileKey& a, const FileKey& b);

// "cannot write WHAT 'PATH': REASON", the one line every failed output is reported with.
std::string output_failure(const char* what, const std::string& path, const std::string& reason);

class OutputFile {
 public:
  // Opens where the bytes for `path` will go; nothing appears at the target yet. The failures of
  // an OutputFile are the system's reason alone; output_failure makes the line of them.
  static Fallible<std::unique_ptr<OutputFile>> open(const std::string& path);
  // A file never put in place is removed, and the target left as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::FILE* stream() const { return stream_; }
  const std::string& path() const { return path_; }

  // Puts the written file in place of the target, replacing what it held. A failure when any
  // write failed; the target is then untouched and the temporary gone.
  Fallible<void> commit();

  enum class Placement { placed, taken };
  // The same under `path` (in the same folder), but never over a file there: `taken` when there
  // is one, and this file may then be placed under another name.
  Fallible<Placement> commit_as_new(const std::string& path);

 private:
  enum class Kind { unnamed_temporary, named_temporary, direct };
  OutputFile(std::FILE* stream, Kind kind, std::string path, std::string target,
             std::string temporary);
  // Flushes everything written to the disk; false with errno set when that fails.
  bool flush_to_disk();
  // Gives the file a name of its own, a hidden one beside the target, when it has none yet.
  bool name_temporary();
  void discard();

  std::FILE* stream_;
  Kind kind_;
  std::string path_;       // as given, for messages
  std::string target_;     // where the file goes: the path, or the file a link there names
  std::string temporary_;  // the temporary's name; empty while it has none
};

}  // namespace velumo
