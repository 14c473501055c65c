// The program's lines on a Windows console or a redirected standard handle.
#pragma once

namespace velumo {

// Standard output and error carry the same bytes as on Linux: no CR added before a line feed,
// and UTF-8 text, which a console is told to show as UTF-8 while the program runs (the console's
// code page is shared with the program that started this one: it is given back at the end); a
// redirected handle gets the bytes.
class ConsoleText {
 public:
  ConsoleText();
  ~ConsoleText();
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

 private:
  unsigned int given_code_page_ = 0;  // 0: no console, nothing to give back
};

}  // namespace velumo
