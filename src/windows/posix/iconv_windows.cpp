// A character at a time, so that a conversion stops exactly before the first character the other
// side has no code for, as glibc's does.
#include <windows.h>

#include <iconv.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "services/text/shift_jis.hpp"

namespace {

constexpr UINT CODE_PAGE_932 = 932;
constexpr std::size_t FAILED = static_cast<std::size_t>(-1);

enum class Code { cp932, utf8, utf32le };

std::optional<Code> code_named(const char* name) {
  if (std::strcmp(name, "CP932") == 0) return Code::cp932;
  if (std::strcmp(name, "UTF-8") == 0) return Code::utf8;
  if (std::strcmp(name, "UTF-32LE") == 0) return Code::utf32le;
  return std::nullopt;
}

// One character read from the front of the input: its code point and length in bytes, or the
// error that stops there.
struct Read {
  char32_t code_point = 0;
  std::size_t length = 0;
  int error = 0;
};

std::size_t utf16_of(char32_t code_point, wchar_t (&units)[2]) {
  if (code_point < 0x10000) {
    units[0] = static_cast<wchar_t>(code_point);
    return 1;
  }
  code_point -= 0x10000;
  units[0] = static_cast<wchar_t>(0xD800 + (code_point >> 10));
  units[1] = static_cast<wchar_t>(0xDC00 + (code_point & 0x3FF));
  return 2;
}

Read read_cp932(std::string_view in) {
  const auto first = static_cast<BYTE>(in[0]);
  const std::size_t length = IsDBCSLeadByteEx(CODE_PAGE_932, first) ? 2 : 1;
  if (in.size() < length) return {0, 0, EINVAL};
  wchar_t units[2];
  const int got = MultiByteToWideChar(CODE_PAGE_932, MB_ERR_INVALID_CHARS, in.data(),
                                      static_cast<int>(length), units, 2);
  if (got != 1) return {0, 0, EILSEQ};
  return {static_cast<char32_t>(units[0]), length, 0};
}

Read read_utf8(std::string_view in) {
  const velumo::Utf8Front front = velumo::utf8_front(in);
  if (front.incomplete) return {0, 0, EINVAL};
  if (front.length == 0) return {0, 0, EILSEQ};
  return {velumo::decode_utf8(in), front.length, 0};
}

Read read_utf32le(std::string_view in) {
  if (in.size() < 4) return {0, 0, EINVAL};
  const auto byte = [&](int i) { return static_cast<std::uint32_t>(static_cast<BYTE>(in[i])); };
  const char32_t code_point = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return {0, 0, EILSEQ};
  }
  return {code_point, 4, 0};
}

// The bytes of one character in `code`; nothing when that code has none for it.
std::optional<std::string> written(Code code, char32_t code_point) {
  switch (code) {
    case Code::utf8:
      return velumo::utf8_of(code_point);
    case Code::utf32le: {
      std::string bytes(4, '\0');
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(code_point >> (8 * i));
      return bytes;
    }
    case Code::cp932: {
      wchar_t units[2];
      const std::size_t count = utf16_of(code_point, units);
      char bytes[8];
      BOOL used_default = FALSE;
      // No best fit: a character without a code of its own is no character of the code page,
      // never a look-alike or a question mark.
      const int got =
          WideCharToMultiByte(CODE_PAGE_932, WC_NO_BEST_FIT_CHARS, units, static_cast<int>(count),
                              bytes, sizeof bytes, nullptr, &used_default);
      if (got <= 0 || used_default) return std::nullopt;
      return std::string(bytes, static_cast<std::size_t>(got));
    }
  }
  return std::nullopt;
}

}  // namespace

struct WindowsIconv {
  Code from;
  Code to;
};

iconv_t iconv_open(const char* to_code, const char* from_code) {
  const std::optional<Code> to = code_named(to_code);
  const std::optional<Code> from = code_named(from_code);
  if (!to || !from || (*to == Code::cp932) == (*from == Code::cp932)) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  return new WindowsIconv{*from, *to};
}

std::size_t iconv(iconv_t descriptor, char** in, std::size_t* in_left, char** out,
                  std::size_t* out_left) {
  if (in == nullptr || *in == nullptr) return 0;  // a reset: these codes keep no state
  while (*in_left > 0) {
    const std::string_view rest(*in, *in_left);
    Read read;
    switch (descriptor->from) {
      case Code::cp932:
        read = read_cp932(rest);
        break;
      case Code::utf8:
        read = read_utf8(rest);
        break;
      case Code::utf32le:
        read = read_utf32le(rest);
        break;
    }
    if (read.error != 0) {
      errno = read.error;
      return FAILED;
    }
    const std::optional<std::string> bytes = written(descriptor->to, read.code_point);
    if (!bytes) {
      errno = EILSEQ;
      return FAILED;
    }
    if (bytes->size() > *out_left) {
      errno = E2BIG;
      return FAILED;
    }
    std::memcpy(*out, bytes->data(), bytes->size());
    *out += bytes->size();
    *out_left -= bytes->size();
    *in += read.length;
    *in_left -= read.length;
  }
  return 0;
}

int iconv_close(iconv_t descriptor) {
  delete descriptor;
  return 0;
}
