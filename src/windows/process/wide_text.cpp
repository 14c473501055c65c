/*
 * Converts text between UTF-8 and UTF-16 by calling Windows twice, first for the length and then
 * to fill a string of that size. system_error_text builds on the same conversion.
 */
#include "windows/process/wide_text.hpp"

#include <windows.h>

namespace velumo {

std::wstring wide_of(std::string_view utf8) {
  // The conversion call treats a length of 0 as an error, so empty text is answered first.
  if (utf8.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
  return wide;
}

bool utf8_of_wide(std::wstring_view wide, std::string& utf8) {
  // Cleared first, so a false return leaves the result empty and not with old text.
  utf8.clear();
  if (wide.empty()) return true;
  // WC_ERR_INVALID_CHARS: a lone surrogate fails rather than becoming U+FFFD unseen.
  const int length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                          nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  utf8.resize(static_cast<std::size_t>(length));
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                      utf8.data(), length, nullptr, nullptr);
  return true;
}

std::string utf8_or_nothing(std::wstring_view wide) {
  std::string utf8;
  return utf8_of_wide(wide, utf8) ? utf8 : std::string();
}

std::string system_error_text(unsigned long error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in text, hence the cast and
  // the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments are
  // passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message;
  if (length == 0 || !utf8_of_wide(std::wstring_view(text, length), message)) {
    message = "system error " + std::to_string(error);
  }
  // After a failed lookup text is still null, which LocalFree accepts.
  LocalFree(text);
  // The system's texts end with a full stop and a line break; a message line has neither.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

}  // namespace velumo
