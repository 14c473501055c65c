// The host's key path: keys from a KeySource reach the machine through HostPlatform, at its polls
// and at the error prompt, with no frame in between.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "host/key_source.hpp"
#include "host/none_frontend.hpp"
#include "host/timeline/host_platform.hpp"
#include "host/timeline/real_clock.hpp"
#include "services/keyboard/keyboard.hpp"
#include "services/runtime/program_frame.hpp"

namespace velumo::testing {
namespace {

// Every operation is free but a countdown step, so that the tests place every moment exactly:
// the program below makes its time with countdown steps, and the prompt's pause is 200 x 1000 of
// them after the error.
constexpr std::uint64_t STEP_NS = 500;
constexpr std::uint64_t ERROR_AT_NS = 500'000;
constexpr std::uint64_t PAUSE_ENDS_NS = ERROR_AT_NS + 200 * STEP_NS;

TimelineSettings settings_for_tests() {
  TimelineSettings settings;  // never waits: the frames are far away (the first at 16.7 ms)
  settings.costs[static_cast<std::size_t>(Cost::countdown_step)] = STEP_NS;
  return settings;
}

KeyPress letter(char c) {
  return KeyPress::single(static_cast<std::uint8_t>(c), KeyPress::Key::ordinary);
}

// Keys typed at given moments of the timeline (a gathering finds those whose moment has come), and
// keys typed while the platform waits (one arrives at each wait).
class ScriptedKeys : public KeySource {
 public:
  struct Typed {
    std::uint64_t at_ns;
    KeyPress press;
  };

  explicit ScriptedKeys(const Platform& platform) : platform_(platform) {}

  std::deque<Typed> typed;  // in the order of their moments
  std::deque<KeyPress> typed_while_waiting;
  int waits = 0;

  void gather_keys(KeyBuffer& buffer) override {
    while (!typed.empty() && typed.front().at_ns <= platform_.now_ns()) {
      buffer.push(typed.front().press);
      typed.pop_front();
    }
    for (const KeyPress& press : arrived_) buffer.push(press);
    arrived_.clear();
  }
  bool can_deliver_keys() const override {
    return !typed.empty() || !typed_while_waiting.empty() || !arrived_.empty();
  }
  void wait(int) override {
    ++waits;
    if (typed_while_waiting.empty()) return;
    arrived_.push_back(typed_while_waiting.front());
    typed_while_waiting.pop_front();
  }

 private:
  const Platform& platform_;
  std::deque<KeyPress> arrived_;
};

struct HostWithScriptedKeys {
  HostWithScriptedKeys()
      : platform({frontend, &keys, clock}, settings_for_tests(), MachineSetup{}), keys(platform) {}

  void run_until(std::uint64_t moment_ns) {
    while (platform.now_ns() < moment_ns) platform.charge(Cost::countdown_step);
  }

  NoneFrontend frontend;
  SteadyClock clock;
  HostPlatform platform;
  ScriptedKeys keys;
  Machine& machine = platform.machine();
};

void error_at_half_a_millisecond(Machine& machine) {
  while (machine.platform.now_ns() < ERROR_AT_NS) machine.platform.charge(Cost::countdown_step);
  raise_error(ERROR_ARGUMENT_OUT_OF_RANGE, sites::set_text_position);
}

TEST(HostKeys, AKeyTypedBetweenTwoFramesReachesTheNextPoll) {
  HostWithScriptedKeys host;
  host.keys.typed = {{100'000, letter('x')}};
  host.run_until(200'000);
  EXPECT_EQ(poll_key(host.machine.keyboard), "x");
  EXPECT_TRUE(host.keys.typed.empty());
}

// Only a key typed after the pause ends the prompt's wait: one typed before would have ended it
// at once, and the wait would never have come.
TEST(HostKeys, TheErrorPromptDropsKeysTypedBeforeItsPauseEndsAndReadsTheNext) {
  struct Case {
    const char* name;
    std::uint64_t typed_at_ns;
  };
  const Case cases[] = {
      {"while_the_program_ran", ERROR_AT_NS / 2},
      {"during_the_pause", ERROR_AT_NS + 100 * STEP_NS},
      {"as_the_pause_ends", PAUSE_ENDS_NS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostWithScriptedKeys host;
    host.keys.typed = {{c.typed_at_ns, letter('a')}};
    host.keys.typed_while_waiting = {letter('b')};

    const ProgramEnd end = run_program(host.machine, error_at_half_a_millisecond);

    EXPECT_EQ(end.error_number, ERROR_ARGUMENT_OUT_OF_RANGE);
    EXPECT_TRUE(host.keys.typed.empty()) << "the key typed before was taken, and dropped";
    EXPECT_EQ(host.keys.waits, 1) << "the prompt waited for the next key";
    EXPECT_TRUE(host.keys.typed_while_waiting.empty()) << "the key typed while waiting ended it";
    EXPECT_TRUE(host.machine.keyboard.buffer.empty()) << "the prompt's key is not kept";
    EXPECT_EQ(host.platform.now_ns(), PAUSE_ENDS_NS);
  }
}

}  // namespace
}  // namespace velumo::testing
