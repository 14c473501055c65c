// Run-time errors and the orderly end: the two ways a running program stops.
//
// Neither returns. Both unwind to the program's frame, which runs the one end sequence.
#pragma once

#include <cstdint>
#include <string_view>

namespace velumo {

// Where a failing operation was called: written as SSSS:OOOO in the report. The segment names
// the service, the offset the operation.
struct ErrorSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

namespace sites {
inline constexpr ErrorSite set_text_position{0x1021, 0x0010};
inline constexpr ErrorSite set_text_colour{0x1021, 0x0020};
inline constexpr ErrorSite set_palette_entry{0x1023, 0x0010};
inline constexpr ErrorSite plot_point{0x1023, 0x0020};
inline constexpr ErrorSite numbers{0x1024, 0x0010};
inline constexpr ErrorSite text_operation{0x1025, 0x0010};
inline constexpr ErrorSite char_text{0x1022, 0x0010};
}  // namespace sites

inline constexpr int ERROR_ARGUMENT_OUT_OF_RANGE = 5;
inline constexpr int ERROR_OVERFLOW = 6;

// Thrown to end the program. error_number 0 is an orderly end.
struct ProgramEnd {
  int error_number = 0;
  ErrorSite site{};
};

[[noreturn]] void raise_error(int error_number, ErrorSite site);
[[noreturn]] void end_program();

// The fixed message for an error number, UTF-8; numbers without one get the fallback line.
std::string_view error_message(int error_number);

}  // namespace velumo
