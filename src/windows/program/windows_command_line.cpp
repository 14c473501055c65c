#include "windows/program/windows_command_line.hpp"

// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <shellapi.h>

#include "windows/process/wide_text.hpp"

namespace velumo {

Fallible<std::vector<std::string>> windows_arguments() {
  int count = 0;
  // Split by Windows' own rules (quotes, backslashes before quotes), as every C run-time does.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return Failure{"cannot read the command line: " + system_error_text(GetLastError())};
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) {
    std::string argument;
    if (!utf8_of_wide(wide[i], argument)) {
      LocalFree(wide);
      return Failure{"argument " + std::to_string(i) +
                     " of the command line is not text: it holds a lone UTF-16 surrogate"};
    }
    arguments.push_back(std::move(argument));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace velumo
