// Which file a handle or a path is, to tell whether two names or handles are one file: the
// volume's serial number and the file's index on it (Windows' counterpart of device and inode).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velumo {

struct FileIdentity {
  std::uint32_t volume = 0;
  std::uint64_t index = 0;
  bool character_device = false;  // the console, NUL: nothing that a write could spoil
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Of the file open on a C run-time descriptor; nothing for a closed one or one with no identity.
std::optional<FileIdentity> identity_of_descriptor(int fd);
// Of the file a path names; nothing when it does not exist.
std::optional<FileIdentity> identity_of_path(const std::string& utf8_path);

}  // namespace velumo
