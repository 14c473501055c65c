// What every fuzzer does when a property fails: say which, and abort, so that libFuzzer keeps
// the input that broke it. Not assert(): release builds drop those.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace velumo::fuzzing {

[[noreturn]] inline void breach(const char* what, int a = 0, int b = 0) {
  std::fprintf(stderr, "property broken: %s (%d, %d)\n", what, a, b);
  std::fflush(stderr);
  std::abort();
}

inline void require(bool holds, const char* what, int a = 0, int b = 0) {
  if (!holds) breach(what, a, b);
}

}  // namespace velumo::fuzzing
