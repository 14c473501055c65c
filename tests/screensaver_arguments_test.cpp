// The arguments a screensaver is started with, in the forms the system and older tools give
// them, and the run the settings dialog's choice makes.
#include "host/command_line/screensaver_arguments.hpp"

#include <gtest/gtest.h>

namespace velumo {
namespace {

using Kind = ScreensaverRequest::Kind;

TEST(ScreensaverArguments, EveryFormTheSystemUsesIsReadAndAnyOtherIsOneLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<Kind> kind;  // nothing: a failure with this line
    std::uintptr_t window;
    const char* failure;
  };
  const Case cases[] = {
      {{}, Kind::configure, 0, ""},
      {{"/s"}, Kind::full_screen, 0, ""},
      {{"/S"}, Kind::full_screen, 0, ""},
      {{"-s"}, Kind::full_screen, 0, ""},
      {{"/p", "1234"}, Kind::preview, 1234, ""},
      {{"/P:4660"}, Kind::preview, 4660, ""},
      {{"/c"}, Kind::configure, 0, ""},
      {{"/c:1234"}, Kind::configure, 1234, ""},
      {{"-C", "77"}, Kind::configure, 77, ""},
      {{"/c:nonsense"}, Kind::configure, 0, ""},  // the owner only places the dialog
      {{"/p"}, std::nullopt, 0, "/p needs the preview window's handle: /p HWND"},
      {{"/p", "0"}, std::nullopt, 0, "/p: \"0\" is not a window handle"},
      {{"/p", "12ab"}, std::nullopt, 0, "/p: \"12ab\" is not a window handle"},
      {{"/p", "99999999999999999999999"},
       std::nullopt,
       0,
       "/p: \"99999999999999999999999\" is not a window handle"},
      {{"/a"},
       std::nullopt,
       0,
       "unknown screensaver argument \"/a\" (a screensaver takes /s, /p HWND or /c)"},
      {{"/sx"},
       std::nullopt,
       0,
       "unknown screensaver argument \"/sx\" (a screensaver takes /s, /p HWND or /c)"},
      {{"s"},
       std::nullopt,
       0,
       "unknown screensaver argument \"s\" (a screensaver takes /s, /p HWND or /c)"},
      {{"/"},
       std::nullopt,
       0,
       "unknown screensaver argument \"/\" (a screensaver takes /s, /p HWND or /c)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    const Fallible<ScreensaverRequest> request = parse_screensaver_arguments(c.arguments);
    if (c.kind) {
      ASSERT_TRUE(request) << request.failure().message;
      EXPECT_EQ(request->kind, *c.kind);
      EXPECT_EQ(request->window, c.window);
    } else {
      ASSERT_FALSE(request);
      EXPECT_EQ(request.failure().message, c.failure);
    }
  }
}

TEST(ScreensaverArguments, TheSettingsMakeTheRunsCommandLine) {
  using Arguments = std::vector<std::string>;
  EXPECT_EQ(screensaver_run_arguments({}), (Arguments{"--speed=1", "--"}));
  EXPECT_EQ(screensaver_run_arguments({3, "hello", 2.5}),
            (Arguments{"--speed=2.5", "--", "@3 hello"}));
  EXPECT_EQ(screensaver_run_arguments({0, "", 1}), (Arguments{"--speed=1", "--", "@0"}));
  // A message that looks like an option is message text; a speed out of range is brought back.
  EXPECT_EQ(screensaver_run_arguments({-1, "--help", 100}),
            (Arguments{"--speed=8", "--", "--help"}));
  EXPECT_EQ(screensaver_run_arguments({-1, "引数", 0}), (Arguments{"--speed=0.25", "--", "引数"}));
}

}  // namespace
}  // namespace velumo
