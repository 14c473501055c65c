#include "host/command_line/screensaver_arguments.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace velumo {

namespace {

// A window handle as the system writes it: decimal, above 0.
std::optional<std::uintptr_t> parse_handle(std::string_view text) {
  std::uintptr_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

Fallible<ScreensaverRequest> parse_screensaver_arguments(
    const std::vector<std::string>& arguments) {
  if (arguments.empty()) return ScreensaverRequest{};  // opened from the file: the settings
  const std::string_view first = arguments[0];
  const std::string usage = " (a screensaver takes /s, /p HWND or /c)";
  if (first.size() < 2 || (first[0] != '/' && first[0] != '-')) {
    return Failure{"unknown screensaver argument " + quoted(first) + usage};
  }
  const char letter = static_cast<char>(first[1] | 0x20);  // either case
  std::string_view attached = first.substr(2);
  if (!attached.empty() && attached[0] == ':') attached.remove_prefix(1);
  // The handle after a colon, or as the next argument.
  std::optional<std::string_view> handle_text;
  if (!attached.empty()) {
    handle_text = attached;
  } else if (arguments.size() > 1) {
    handle_text = arguments[1];
  }
  ScreensaverRequest request;
  switch (letter) {
    case 's':
      if (!attached.empty()) break;
      request.kind = ScreensaverRequest::Kind::full_screen;
      return request;
    case 'p': {
      if (!handle_text) return Failure{"/p needs the preview window's handle: /p HWND"};
      const auto handle = parse_handle(*handle_text);
      if (!handle) return Failure{"/p: " + quoted(*handle_text) + " is not a window handle"};
      request.kind = ScreensaverRequest::Kind::preview;
      request.window = *handle;
      return request;
    }
    case 'c':
      request.kind = ScreensaverRequest::Kind::configure;
      if (handle_text) {
        // The dialog's owner only places it: a handle that is none leaves it on its own.
        request.window = parse_handle(*handle_text).value_or(0);
      }
      return request;
    default:
      break;
  }
  return Failure{"unknown screensaver argument " + quoted(first) + usage};
}

std::vector<std::string> screensaver_run_arguments(const ScreensaverSettings& settings) {
  const double speed = std::clamp(settings.speed, SPEED_LOW, SPEED_HIGH);
  char speed_text[32];
  std::snprintf(speed_text, sizeof speed_text, "--speed=%g", speed);
  std::vector<std::string> arguments{speed_text};
  // The message after a lone "--": whatever it says is message text, never an option.
  arguments.push_back("--");
  std::string message;
  if (settings.preset >= 0 && settings.preset <= 9) {
    message = "@" + std::to_string(settings.preset);
    if (!settings.message.empty()) message += " ";
  }
  message += settings.message;
  if (!message.empty()) arguments.push_back(message);
  return arguments;
}

}  // namespace velumo
