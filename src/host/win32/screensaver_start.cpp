#include "host/win32/screensaver_start.hpp"

#include <windows.h>

#include <string>

namespace velumo {

bool started_as_screensaver() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return false;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // a long path: cut short, asked again with more room
  }
  return path.size() >= 4 && _wcsicmp(path.c_str() + path.size() - 4, L".scr") == 0;
}

}  // namespace velumo
