/*
 * Constructs both converters only to see whether either throws, and turns that exception into a
 * Failure carrying its message.
 */
#include "host/process/text_conversions.hpp"

#include <stdexcept>
#include <string>

#include "services/text/shift_jis.hpp"

namespace velumo {

Fallible<void> check_text_conversions() {
  try {
    Utf8ToShiftJis to_shift_jis;
    ShiftJisToUtf8 from_shift_jis;
  } catch (const std::runtime_error& failure) {
    return Failure{std::string("the text conversions are missing: ") + failure.what()};
  }
  return {};
}

}  // namespace velumo
