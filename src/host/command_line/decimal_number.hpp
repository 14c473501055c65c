// A decimal's value, read by the standard library wherever it can.
#pragma once

#include <optional>
#include <string_view>

namespace velumo {

// The double nearest to `text`, which must be a plain decimal (digits, a point, an exponent);
// nothing when it is out of the range of a double.
std::optional<double> decimal_value(std::string_view text);

}  // namespace velumo
