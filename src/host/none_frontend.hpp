// The frontend that shows nothing: for tests, recordings and runs where only the result counts.
// Keys come from the terminal when standard input is one.
#pragma once

#include <memory>

#include "host/frontend.hpp"
#include "host/key_source.hpp"

namespace velumo {

class NoneFrontend : public Frontend {
 public:
  // keys: where keys come from, or nullptr when none can arrive.
  explicit NoneFrontend(std::unique_ptr<KeySource> keys) : keys_(std::move(keys)) {}

  bool shows_frames() const override { return false; }
  void present(const Screen&, std::uint64_t) override {}
  void pump(KeyBuffer& buffer) override {
    if (keys_) keys_->pump(buffer);
  }
  bool can_deliver_keys() const override { return keys_ != nullptr; }
  void wait_for_input(int timeout_ms) override {
    if (keys_) keys_->wait(timeout_ms);
  }

 private:
  std::unique_ptr<KeySource> keys_;
};

}  // namespace velumo
