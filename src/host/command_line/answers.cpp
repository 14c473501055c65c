/*
 * Tests the flags in a fixed order: with several set, help wins over version, and version over the
 * preset list.
 */
#include "host/command_line/answers.hpp"

#include "host/command_line/preset_list.hpp"

namespace velumo {

std::optional<std::string> answer_in_place_of_a_run(const Options& options) {
  if (options.help) return help_text();
  if (options.version) return version_text();
  if (options.list_presets) return preset_list_text();
  return std::nullopt;
}

}  // namespace velumo
