// The frontend that shows nothing: for tests, recordings and runs where only the result counts.
#pragma once

#include "host/frontend.hpp"

namespace velumo {

class NoneFrontend : public Frontend {
 public:
  bool shows_frames() const override { return false; }
  void show(const Screen&, std::uint64_t) override {}
};

}  // namespace velumo
