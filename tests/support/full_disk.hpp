// A small file system of the test's own, full to the last byte: what a full disk does to a
// program that writes files. Mounting needs the privilege to; without it the test says so.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace velumo::testing {

// A small file system of its own, full to the last byte; unmounted with the test.
class FullDisk {
 public:
  explicit FullDisk(const std::string& folder) : folder_(folder) {
    std::filesystem::create_directory(folder_);
    mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (!mounted_) reason_ = std::strerror(errno);
  }
  ~FullDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  // Fills what is left with one file, after the files the test keeps there are written.
  void fill() const {
    const int fd = open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    const char byte = 'f';
    while (write(fd, &byte, 1) > 0) {
    }
    close(fd);
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace velumo::testing
