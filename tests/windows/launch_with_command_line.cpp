// launch_with_command_line PROGRAM PIECE...: runs PROGRAM with exactly the UTF-16 command line the
// pieces make, after the program's quoted name and a blank, and exits with its exit code. The
// command lines a shell cannot give: a lone surrogate, one of 32,000 characters.
//   text:T      the UTF-8 text T
//   unit:XXXX   one UTF-16 code unit, in hexadecimal (D800: a lone high surrogate)
//   repeat:N:T  the text T, N times
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::wstring wide(const char* utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
  text.resize(static_cast<std::size_t>(length > 0 ? length - 1 : 0));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: launch_with_command_line PROGRAM PIECE...\n");
    return 125;
  }
  std::wstring command_line = L"\"" + wide(argv[1]) + L"\" ";
  for (int i = 2; i < argc; ++i) {
    const char* piece = argv[i];
    if (std::strncmp(piece, "text:", 5) == 0) {
      command_line += wide(piece + 5);
    } else if (std::strncmp(piece, "unit:", 5) == 0) {
      command_line += static_cast<wchar_t>(std::strtoul(piece + 5, nullptr, 16));
    } else if (std::strncmp(piece, "repeat:", 7) == 0) {
      char* rest = nullptr;
      const unsigned long count = std::strtoul(piece + 7, &rest, 10);
      const std::wstring text = wide(rest + 1);
      for (unsigned long n = 0; n < count; ++n) command_line += text;
    } else {
      std::fprintf(stderr, "launch_with_command_line: unknown piece '%s'\n", piece);
      return 125;
    }
  }
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &start, &process)) {
    std::fprintf(stderr, "launch_with_command_line: cannot start %s (error %lu)\n", argv[1],
                 GetLastError());
    return 125;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 125;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return static_cast<int>(code);
}
