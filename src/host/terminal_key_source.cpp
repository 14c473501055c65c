/*
 * Gives nullptr for any descriptor, so callers must handle having no source.
 */
#include "host/terminal_key_source.hpp"

namespace velumo {

std::unique_ptr<KeySource> make_terminal_key_source(int fd) {
  (void)fd;
  return nullptr;
}

}  // namespace velumo
