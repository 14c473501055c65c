// The raw command tail built from the message arguments.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/command_line/raw_command_tail.hpp"
#include "services/text/shift_jis.hpp"
#include "support/byte_strings.hpp"

namespace velumo {
namespace {

using Arguments = std::vector<std::string>;

using testing::hex;

std::string shown(const Arguments& arguments) {
  std::string out;
  for (const std::string& argument : arguments) {
    out +=
        " [" + (argument.size() > 40 ? hex(argument.substr(0, 40)) + " ..." : hex(argument)) + "]";
  }
  return out;
}

std::string repeat(const std::string& part, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += part;
  return out;
}

std::string tail_of(const Arguments& arguments) {
  auto result = build_raw_command_tail(arguments);
  if (auto* error = result ? nullptr : &result.failure()) {
    ADD_FAILURE() << shown(arguments) << ": " << error->message;
    return {};
  }
  return *result;
}

void check_tails(const std::vector<std::pair<Arguments, std::string>>& cases) {
  for (const auto& [arguments, expected] : cases) {
    EXPECT_EQ(hex(tail_of(arguments)), hex(expected)) << shown(arguments);
  }
}

TEST(RawCommandTail, IsABlankAndTheArgumentsInShiftJis) {
  check_tails({
      {{}, ""},
      {{"hello"}, " hello"},
      {{"@3", "hi", "there"}, " @3 hi there"},
      {{"a b", "c"}, " a b c"},
      {{""}, " "},
      {{"a", "", "b"}, " a  b"},
      {{"a\\b~"}, " a\\b~"},                                // 0x5C and 0x7E as they are
      {{"\xE6\x97\xA5\xE6\x9C\xAC"}, " \x93\xFA\x96\x7B"},  // 日本
      {{"A\xE3\x81\x82"}, " A\x82\xA0"},                    // Aあ
      {{"\xEF\xBD\xB1\xEF\xBD\xB2"}, " \xB1\xB2"},          // ｱｲ: half-width, one byte each
      {{"\xEF\xBD\x9E"}, " \x81\x60"},                      // ～ U+FF5E, as CP932 has it
      {{"\xE2\x91\xA0"}, " \x87\x40"},                      // ① from CP932's own rows
      {{"\xE6\x97\xA5", "\xE6\x9C\xAC", "x"}, " \x93\xFA \x96\x7B x"},
  });
}

TEST(RawCommandTail, AnArgumentThatIsNotUtf8IsTakenAsShiftJisBytes) {
  check_tails({
      {{"\x93\xFA\x96\x7B"}, " \x93\xFA\x96\x7B"},  // 日本 already in Shift-JIS
      {{"\xB1"}, " \xB1"},
      {{"abc\xFF"}, " abc\xFF"},
      {{"\xC0\xAF"}, " \xC0\xAF"},                  // an overlong form is not UTF-8
      {{"\xED\xA0\x80"}, " \xED\xA0\x80"},          // nor is a surrogate
      {{"\xF4\x90\x80\x80"}, " \xF4\x90\x80\x80"},  // nor anything above U+10FFFF
      {{"\xE6\x97"}, " \xE6\x97"},                  // nor a sequence cut short
      // Each argument on its own: one in UTF-8, the next in Shift-JIS.
      {{"\xE6\x97\xA5", "\x93\xFA"}, " \x93\xFA \x93\xFA"},
  });
}

TEST(RawCommandTail, ACharacterShiftJisCannotHoldIsAnErrorNamingIt) {
  const struct {
    Arguments arguments;
    std::string error;
  } cases[] = {
      {{"\xF0\x9F\x98\x80"},
       "the message has a character that Shift-JIS cannot hold: U+1F600 \"\xF0\x9F\x98\x80\""},
      {{"ok", "x\xE2\x82\xAC\xF0\x9F\x98\x80"},  // the first one is named
       "the message has a character that Shift-JIS cannot hold: U+20AC \"\xE2\x82\xAC\""},
      {{"\xC2\x80"}, "the message has a character that Shift-JIS cannot hold: U+0080"},
      {{"\xE2\x80\xAE"}, "the message has a character that Shift-JIS cannot hold: U+202E"},
      {{std::string(200, 'a'), "\xF0\x9F\x98\x80"},  // past the cut still counts
       "the message has a character that Shift-JIS cannot hold: U+1F600 \"\xF0\x9F\x98\x80\""},
      {{repeat("\xE6\x97\xA5", 40000) + "\xF0\x9F\x98\x80"},
       "the message has a character that Shift-JIS cannot hold: U+1F600 \"\xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) {
    auto result = build_raw_command_tail(c.arguments);
    const auto* error = result ? nullptr : &result.failure();
    ASSERT_NE(error, nullptr) << shown(c.arguments);
    // Controls and direction marks are named by number only: written out they would hide
    // themselves or turn the line around.
    EXPECT_EQ(error->message, c.error) << shown(c.arguments);
  }
}

TEST(RawCommandTail, IsCutTo126BytesWithoutSplittingACharacter) {
  check_tails({
      {{std::string(125, 'a')}, " " + std::string(125, 'a')},
      {{std::string(126, 'a')}, " " + std::string(125, 'a')},
      {{std::string(60, 'a'), std::string(64, 'b')},
       " " + std::string(60, 'a') + " " + std::string(64, 'b')},
      {{std::string(60, 'a'), std::string(65, 'b')},
       " " + std::string(60, 'a') + " " + std::string(64, 'b')},
      // 日 in bytes 125 and 126 fits; in bytes 126 and 127 it would straddle and goes.
      {{std::string(123, 'a') + "\xE6\x97\xA5"}, " " + std::string(123, 'a') + "\x93\xFA"},
      {{std::string(124, 'a') + "\xE6\x97\xA5"}, " " + std::string(124, 'a')},
      {{std::string(124, 'a') + "\xE6\x97\xA5\xE6\x9C\xAC"}, " " + std::string(124, 'a')},
      // Half-width katakana are single bytes: the 126th stays.
      {{std::string(124, 'a') + "\xEF\xBD\xB1\xEF\xBD\xB2"}, " " + std::string(124, 'a') + "\xB1"},
      // 日本 over and over: 62 characters after the blank make 125 bytes, the 63rd would straddle.
      {{repeat("\xE6\x97\xA5\xE6\x9C\xAC", 50)}, " " + repeat("\x93\xFA\x96\x7B", 31)},
      {Arguments(100, "ab"), repeat(" ab", 42)},
  });
}

TEST(RawCommandTail, ALeadByteTakesTheByteAfterItWhateverItIs) {
  check_tails({
      // An unpaired lead byte ending an argument pairs with the blank after it: in bytes 126
      // and 127 that pair would straddle, so the lead byte goes too.
      {{std::string(124, 'a') + "\x81", "b"}, " " + std::string(124, 'a')},
      {{std::string(123, 'a') + "\x81", "b"}, " " + std::string(123, 'a') + "\x81 "},
      // Lead bytes pair with each other, so which one is a lead depends on what came before.
      {{std::string(123, 'a') + "\x81\x81\x81"}, " " + std::string(123, 'a') + "\x81\x81"},
      {{std::string(122, 'a') + "\x81\x81\x81"}, " " + std::string(122, 'a') + "\x81\x81\x81"},
      // A lead byte in 0xE0..0xFC likewise; 0x80, 0xA0 and 0xFD..0xFF are single bytes.
      {{std::string(124, 'a') + "\xFC\x40"}, " " + std::string(124, 'a')},
      {{std::string(124, 'a') + "\xA0\x40"}, " " + std::string(124, 'a') + "\xA0"},
      {{std::string(124, 'a') + "\xFD\x40"}, " " + std::string(124, 'a') + "\xFD"},
      // A lead byte that is the tail's last byte has nothing to pair with and fits.
      {{std::string(124, 'a') + "\x81"}, " " + std::string(124, 'a') + "\x81"},
  });
}

TEST(RawCommandTail, AHundredKilobyteMessageIsNoTrouble) {
  check_tails({
      {{repeat("\xE6\x97\xA5\xE6\x9C\xAC", 17000)}, " " + repeat("\x93\xFA\x96\x7B", 31)},
      {Arguments(50000, "\xE3\x81\x82"), repeat(" \x82\xA0", 42)},
      {{std::string(100000, '\x81')}, " " + std::string(124, '\x81')},
      {{std::string(100000, 'z')}, " " + std::string(125, 'z')},
  });
}

// The tail's cut on its own, for bytes no argument vector gives the builder as they stand.
TEST(RawCommandTail, TheCutWalksBytesAsTheNormaliserDoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" " + std::string(125, 'a') + "\x81", " " + std::string(125, 'a')},
      {" " + std::string(124, 'a') + "\x81\x0D", " " + std::string(124, 'a')},
      {" " + std::string(124, 'a') + "\x81" + std::string(1, '\0') + "x",
       " " + std::string(124, 'a')},
  };
  for (const auto& [tail, expected] : cases) {
    EXPECT_EQ(hex(std::string(cut_raw_command_tail(tail))), hex(expected)) << hex(tail);
  }
}

}  // namespace
}  // namespace velumo
