// --list-presets: the table the real binary prints holds, row for row, the settings that the
// display program's start-up settles for each token.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "display/display_program.hpp"
#include "support/program_runner.hpp"
#include "support/test_platform.hpp"

namespace velumo::testing {
namespace {

DisplaySettings settled_by_start_up(const std::string& raw_tail) {
  TestPlatform platform;
  MachineSetup setup;
  setup.raw_command_tail = raw_tail;
  Machine machine(platform, setup);
  return start_up(machine).settings;
}

TEST(PresetList, ShowsTheSettingsStartUpSettlesForEveryToken) {
  const ProgramRun run = run_velumo({"--list-presets"});
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.standard_error, "");

  std::istringstream lines(run.standard_output);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "token  colour range    restart odds  scatter limit  star");
  const char* const tokens[] = {"(none)", "@0", "@1", "@2", "@3", "@4",
                                "@5",     "@6", "@7", "@8", "@9"};
  for (const char* token : tokens) {
    ASSERT_TRUE(std::getline(lines, line)) << "no row for " << token;
    SCOPED_TRACE(line);
    std::istringstream row(line);
    std::string shown_token, star;
    double colour_range = 0, restart_odds = 0, scatter_limit = 0;
    ASSERT_TRUE(row >> shown_token >> colour_range >> restart_odds >> scatter_limit >> star);
    EXPECT_EQ(shown_token, token);
    const std::string tail = shown_token == "(none)" ? " hello" : " " + shown_token + " hello";
    const DisplaySettings expected = settled_by_start_up(tail);
    EXPECT_EQ(colour_range, expected.colour_range.value);
    EXPECT_EQ(restart_odds, expected.restart_odds.value);
    EXPECT_EQ(scatter_limit, expected.scatter_limit.value);
    EXPECT_EQ(star, expected.star_enabled.value != 0 ? "yes" : "no");
  }
  // Then a blank line and what the columns mean, no wider than a terminal.
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "");
  for (; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace velumo::testing
