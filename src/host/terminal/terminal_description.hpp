// What the terminal database (libchafa's) knows of a terminal from its environment: the first
// guess at what it can show, before the terminal itself is asked.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/picture_layout.hpp"

// libchafa's own type, named and not shown: only terminal_description.cpp includes <chafa.h>, so
// that the library stays the terminal's private one.
struct ChafaTermInfo;

namespace velumo {

// The terminal as the terminal database knows it from an environment (TERM and the variables
// terminals set).
class TerminalDescription {
 public:
  // environment: "NAME=value" strings.
  explicit TerminalDescription(const std::vector<std::string>& environment);
  ~TerminalDescription();
  TerminalDescription(const TerminalDescription&) = delete;
  TerminalDescription& operator=(const TerminalDescription&) = delete;

  TerminalAbilities abilities() const;

 private:
  ChafaTermInfo* info_ = nullptr;
};

}  // namespace velumo
