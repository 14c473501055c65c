// The screensaver's settings, kept for each user in the registry (HKEY_CURRENT_USER), where the
// settings dialog writes them and every run under the .scr name reads them.
#pragma once

#include "host/command_line/screensaver_arguments.hpp"
#include "host/fallible.hpp"

namespace velumo {

// What was saved, or the defaults where nothing (or nothing readable) was.
ScreensaverSettings load_screensaver_settings();
Fallible<void> save_screensaver_settings(const ScreensaverSettings& settings);

}  // namespace velumo
