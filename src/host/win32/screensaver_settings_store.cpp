/*
 * Keeps three settings as text values under one registry key of the current user. Loading starts
 * from a default-constructed ScreensaverSettings and replaces the preset and speed only when their
 * text parses, so a missing key or a malformed value is no error. Saving writes the same three
 * names in the form that loading expects, so the two must change together.
 */
#include "host/win32/screensaver_settings_store.hpp"

#include <windows.h>

#include <string>

#include "host/command_line/decimal_number.hpp"
#include "windows/process/wide_text.hpp"

namespace velumo {

namespace {

constexpr wchar_t KEY[] = L"Software\\velumo\\Screensaver";

std::wstring read_text(HKEY key, const wchar_t* name) {
  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  // Stored text need not end in a null, hence the spare character. "@3" stored with its null is 6
  // bytes: 4 characters are allocated, 3 come back, and trimming leaves 2.
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  text.resize(bytes / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

LSTATUS write_text(HKEY key, const wchar_t* name, const std::wstring& text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

ScreensaverSettings load_screensaver_settings() {
  ScreensaverSettings settings;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return settings;
  const std::wstring preset = read_text(key, L"Preset");
  // "@7" gives 7; empty text or "@12" leaves the default.
  if (preset.size() == 2 && preset[0] == L'@' && preset[1] >= L'0' && preset[1] <= L'9') {
    settings.preset = preset[1] - L'0';
  }
  settings.message = utf8_or_nothing(read_text(key, L"Message"));
  if (const auto speed = decimal_value(utf8_or_nothing(read_text(key, L"Speed")))) {
    settings.speed = *speed;
  }
  RegCloseKey(key);
  return settings;
}

Fallible<void> save_screensaver_settings(const ScreensaverSettings& settings) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return Failure{"cannot save the screensaver's settings in the registry"};
  }
  // A negative preset is written as empty text, which loading skips.
  const std::wstring preset =
      settings.preset >= 0 ? L"@" + std::to_wstring(settings.preset) : std::wstring();
  // The first failed write stops the rest, but values already written stay.
  const bool saved = write_text(key, L"Preset", preset) == ERROR_SUCCESS &&
                     write_text(key, L"Message", wide_of(settings.message)) == ERROR_SUCCESS &&
                     write_text(key, L"Speed", std::to_wstring(settings.speed)) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!saved) return Failure{"cannot save the screensaver's settings in the registry"};
  return {};
}

}  // namespace velumo
