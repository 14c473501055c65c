// Keys from a terminal in raw mode, when nothing else delivers them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_source.hpp"

namespace velumo {

// A terminal's keys, read on the line that also brings its answers to queries.
class TerminalKeys : public KeySource {
 public:
  // Reads the terminal's answers to queries just sent until `is_last` says that one of them was
  // the last one awaited, or for `timeout_ms` at most; keys typed meanwhile wait for gather_keys().
  // An answer that comes later still never turns into keys.
  virtual std::vector<std::string> read_answers(bool (*is_last)(std::string_view answer),
                                                int timeout_ms) = 0;
};

// The terminal on `fd` in raw mode until the source goes; nullptr when fd is no terminal. With
// `follow_job_control`, a stop of the job gives the terminal its modes back until it continues
// (left out where the owner of a display on the same terminal does that for both).
std::unique_ptr<TerminalKeys> make_terminal_key_source(int fd, bool follow_job_control = true);

}  // namespace velumo
