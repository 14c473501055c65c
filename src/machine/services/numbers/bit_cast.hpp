// bit_cast for every standard library the program is built with: the library's own where it has
// one, else the compiler's built-in, which the library's is made of anyway.
#pragma once

#include <bit>
#include <type_traits>
#include <version>

namespace velumo {

#ifdef __cpp_lib_bit_cast
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace velumo
