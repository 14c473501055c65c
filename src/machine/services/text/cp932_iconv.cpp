// Code page 932 through the C library's iconv (glibc's CP932).
#include <cerrno>

#include "services/text/shift_jis.hpp"

namespace velumo {

namespace {

constexpr std::size_t ICONV_FAILED = static_cast<std::size_t>(-1);

}  // namespace

Cp932Conversion::Cp932Conversion(Direction direction) : direction_(direction) {
  if (direction_ == Direction::from_utf8) {
    descriptor_.emplace("CP932", "UTF-8");
  } else {
    descriptor_.emplace("UTF-8", "CP932");
  }
}

std::size_t Cp932Conversion::convert_until_stuck(std::string_view input, std::string& out) {
  const iconv_t descriptor = descriptor_->get();
  // A stateless conversion needs no reset, but one costs nothing and keeps a previous failure
  // from leaking into this text.
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input.data());  // iconv's signature is older than const
  std::size_t in_left = input.size();
  char buffer[4096];
  while (in_left > 0) {
    char* buffer_end = buffer;
    std::size_t buffer_left = sizeof buffer;
    const std::size_t converted = iconv(descriptor, &in, &in_left, &buffer_end, &buffer_left);
    const int error = errno;
    out.append(buffer, static_cast<std::size_t>(buffer_end - buffer));
    if (converted == ICONV_FAILED && error != E2BIG) break;
  }
  return input.size() - in_left;
}

}  // namespace velumo
