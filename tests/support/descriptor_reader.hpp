// Everything a descriptor gives, read all the time on a thread of its own, so that a program
// writing to a pseudo-terminal never blocks on a full buffer, and kept until it is taken.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace velumo::testing {

class DescriptorReader {
 public:
  explicit DescriptorReader(int fd)
      : thread_([this, fd] {
          char buffer[65536];
          while (!stop_) {
            pollfd watched{fd, POLLIN, 0};
            if (poll(&watched, 1, 20) <= 0) continue;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) continue;
            std::lock_guard lock(mutex_);
            text_.append(buffer, static_cast<std::size_t>(n));
          }
        }) {}
  DescriptorReader(const DescriptorReader&) = delete;
  DescriptorReader& operator=(const DescriptorReader&) = delete;
  ~DescriptorReader() {
    stop_ = true;
    thread_.join();
  }

  std::string text() const {
    std::lock_guard lock(mutex_);
    return text_;
  }

  // What came before `mark`, taken together with the mark; nothing while the mark has not come.
  std::optional<std::string> take_before(std::string_view mark) {
    std::lock_guard lock(mutex_);
    const auto at = text_.find(mark);
    if (at == std::string::npos) return std::nullopt;
    std::string got = text_.substr(0, at);
    text_.erase(0, at + mark.size());
    return got;
  }

 private:
  std::atomic<bool> stop_ = false;
  mutable std::mutex mutex_;
  std::string text_;
  std::thread thread_;  // last: it starts once the rest is there
};

}  // namespace velumo::testing
