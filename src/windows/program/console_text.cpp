/*
 * Sets the standard streams to binary, switches an attached console to UTF-8, and puts its code
 * page back on destruction.
 */
#include "windows/program/console_text.hpp"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace velumo {

ConsoleText::ConsoleText() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console handle, so one unredirected output is enough.
  const bool console = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) ||
                       GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
  if (!console) return;
  given_code_page_ = GetConsoleOutputCP();
  if (given_code_page_ != CP_UTF8) SetConsoleOutputCP(CP_UTF8);
}

ConsoleText::~ConsoleText() {
  // Buffered UTF-8 must reach the console before the old code page returns, or it would be shown
  // garbled.
  std::fflush(stdout);
  std::fflush(stderr);
  if (given_code_page_ != 0 && given_code_page_ != CP_UTF8) SetConsoleOutputCP(given_code_page_);
}

}  // namespace velumo
