// iconv on Windows: the conversions the shared text code opens (CP932 with UTF-8 and UTF-32LE),
// done by Windows' own code page 932 (MultiByteToWideChar, WideCharToMultiByte). MinGW-w64 has no
// iconv of its own. The program converts by the tables made from glibc's CP932, as the web page
// does (cmake/windows.cmake); this is what the shared code compiles against, and what
// tests/windows checks Windows' code page against the tables with. The errors are iconv's: EILSEQ
// for a character the other side lacks, EINVAL for one cut short at the end of the input, E2BIG
// for a full output buffer.
#pragma once

#include <cstddef>

struct WindowsIconv;
using iconv_t = WindowsIconv*;

// Any other pair of codes: (iconv_t)-1 with errno EINVAL.
iconv_t iconv_open(const char* to_code, const char* from_code);
std::size_t iconv(iconv_t descriptor, char** in, std::size_t* in_left, char** out,
                  std::size_t* out_left);
int iconv_close(iconv_t descriptor);
