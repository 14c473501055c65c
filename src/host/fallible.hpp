// How the host's set-up steps report that they failed (reading the command line or a font,
// opening an output, a window or a terminal): a step returns Fallible<T>, its result or one line
// that says why there is none. The caller decides what the failure means: main ends the run with
// the line and exit status 2, `auto` takes the terminal where no window can be had.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace velumo {

// Why a step failed, in one line without the program's name: the whole of what is wrong, fit to
// follow "velumo: ", or (OutputFile's) the system's reason, which the caller makes part of one.
struct Failure {
  std::string message;
};

template <typename T>
class [[nodiscard]] Fallible {
 public:
  // From the value, or from anything the value is made from (a pointer to a derived class).
  template <typename U = T, typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                                        !std::is_same_v<std::decay_t<U>, Failure> &&
                                                        !std::is_same_v<std::decay_t<U>, Fallible>>>
  Fallible(U&& value) : value_(std::forward<U>(value)) {}
  Fallible(Failure failure) : failure_(std::move(failure)) {}

  // Whether the step succeeded.
  explicit operator bool() const { return value_.has_value(); }
  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Only when the step failed.
  const Failure& failure() const { return failure_; }

 private:
  std::optional<T> value_;
  Failure failure_;
};

// A step that gives nothing but success: `return {};`.
template <>
class [[nodiscard]] Fallible<void> {
 public:
  Fallible() = default;
  Fallible(Failure failure) : failed_(true), failure_(std::move(failure)) {}

  explicit operator bool() const { return !failed_; }
  const Failure& failure() const { return failure_; }

 private:
  bool failed_ = false;
  Failure failure_;
};

}  // namespace velumo

// Passes a failed step's Failure up: the calling step, which returns a Fallible of its own kind,
// ends there with it; else it goes on. `step` is a Fallible of any kind, a call or a name:
//
//   VELUMO_TRY(check_text_conversions());
//   Fallible<Font> font = load_hex_font(path);
//   VELUMO_TRY(font);
//
// A macro, because only a statement written in the caller can return from it; a plain one, a
// statement and no value, because an expression that returns (`auto font = TRY(...)`) needs
// statement expressions, which standard C++ does not have (GCC and Clang do, as an extension that
// -pedantic warns of and other compilers lack). Exceptions are no such way: a step's signature
// should say that it can fail.
#define VELUMO_TRY(step)                                         \
  do {                                                           \
    if (auto&& velumo_tried_step = (step); !velumo_tried_step) { \
      return velumo_tried_step.failure();                        \
    }                                                            \
  } while (false)
