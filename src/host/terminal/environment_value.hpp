// A variable of an environment given as "NAME=value" strings: the one lookup every part that
// recognises the terminal by its environment goes through.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velumo {

// The value of `name` in `environment`; empty where it is not there.
inline std::string_view environment_value(const std::vector<std::string>& environment,
                                          std::string_view name) {
  for (const std::string& entry : environment) {
    if (entry.size() > name.size() && std::string_view(entry).substr(0, name.size()) == name &&
        entry[name.size()] == '=') {
      return std::string_view(entry).substr(name.size() + 1);
    }
  }
  return {};
}

inline bool environment_has(const std::vector<std::string>& environment, std::string_view name) {
  return !environment_value(environment, name).empty();
}

}  // namespace velumo
