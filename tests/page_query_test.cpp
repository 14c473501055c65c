// The web page's address as a command line, and the keys a link to a run carries. Both are plain
// C++ and are checked here, natively; the page itself is tested in a browser (tests/web).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/page_query.hpp"

namespace velumo {
namespace {

using Arguments = std::vector<std::string>;

TEST(PageQuery, KeysBecomeOptionsAndTheMessageComesLast) {
  struct Case {
    std::string query;
    Arguments arguments;
    std::optional<std::string> input;
  };
  const Case cases[] = {
      {"", {}, std::nullopt},
      {"?", {}, std::nullopt},
      {"?message=@3+hello&clock=12:00:00.50&rows=20&colours=8&speed=2&scale=2&input=%20q",
       {"--clock=12:00:00.50", "--rows=20", "--colours=8", "--speed=2", "--scale=2", "--",
        "@3 hello"},
       " q"},
      // A key alone is a switch; empty fields are nothing; the last of a repeated key counts.
      {"fullscreen&&rows=20&", {"--fullscreen", "--rows=20"}, std::nullopt},
      {"message=a&message=b&input=x&input=", {"--", "b"}, ""},
      // %XX is any byte, in keys and values alike; + is a blank, %2B a plus.
      {"message=%E3%81%82%2B%00+-x&%72ows=20",
       {"--rows=20", "--", std::string("\xE3\x81\x82+\0 -x", 8)},
       std::nullopt},
      {"message=", {"--", ""}, std::nullopt},
      // The page's own keys are no options.
      {"start&drawing=webgl2&start=1&rows=20", {"--rows=20"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string> input;
    const auto arguments = page_query_arguments(c.query, input);
    ASSERT_TRUE(arguments) << c.query;
    EXPECT_EQ(*arguments, c.arguments) << c.query;
    EXPECT_EQ(input, c.input) << c.query;
  }
}

TEST(PageQuery, BrokenEscapesAreOneLine) {
  for (const char* query : {"message=%", "message=%4", "message=%zz", "%g1=2", "rows=2%0"}) {
    const auto parsed = parse_page_query(query);
    ASSERT_FALSE(parsed) << query;
    EXPECT_EQ(parsed.failure().message,
              "the page address has a % that is not followed by two hex digits");
  }
}

// Whatever the command line refuses, the page refuses with the command line's own line.
TEST(PageQuery, BadOptionsAndMessagesGiveTheCommandLinesLine) {
  struct Case {
    std::string query;
    Arguments arguments;
  };
  const Case cases[] = {
      {"foo=1", {"--foo=1"}},
      {"rows=21", {"--rows=21"}},
      {"rows", {"--rows"}},
      {"colours=16&speed=fast", {"--colours=16", "--speed=fast"}},
      {"clock=25:00:00.00", {"--clock=25:00:00.00"}},
      {"fullscreen=yes", {"--fullscreen=yes"}},
      {"=1", {"--=1"}},
      // A character CP932 has no code for.
      {"message=%F0%9F%98%80", {"--", "\xF0\x9F\x98\x80"}},
  };
  for (const Case& c : cases) {
    const auto page = parse_page_query(c.query);
    const CommandLine command_line = parse_command_line(c.arguments);
    ASSERT_FALSE(command_line) << c.query;
    ASSERT_FALSE(page) << c.query;
    EXPECT_EQ(page.failure().message, command_line.failure().message) << c.query;
  }
}

// The page's own keys show what was given as the command line's lines show a value: as one short
// line, whatever bytes the address held.
TEST(PageQuery, ThePagesOwnKeysShowTheirValueAsOneLine) {
  struct Case {
    std::string query;
    std::string line;
  };
  const Case cases[] = {
      {"drawing=gl", "drawing: \"gl\" is not 2d or webgl2"},
      {"drawing=%0A%FF%1B[2J", "drawing: \"???[2J\" is not 2d or webgl2"},
      {"keys=%0D" + std::string(60, 'x'),
       "keys: \"?" + std::string(39, 'x') +
           "...\" is not a key as a link to a run gives it (N-XXXXXXXXXXXX, N from 1 and never "
           "smaller than the one before)"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_page_query(c.query);
    ASSERT_FALSE(parsed) << c.query;
    EXPECT_EQ(parsed.failure().message, c.line) << c.query;
  }
}

TEST(PageQuery, WhatAPageCannotHaveIsRefused) {
  for (const std::string name : {"screenshot=a.png", "dump-state=x", "record=a.gif", "font=a.hex",
                                 "display=window", "stats", "help", "root", "window-id=5"}) {
    const auto parsed = parse_page_query(name);
    ASSERT_FALSE(parsed) << name;
    EXPECT_EQ(parsed.failure().message,
              "--" + name.substr(0, name.find('=')) + " has no use in the page");
  }
}

// The page marks the field of its form that a refused address lies in.
TEST(PageQuery, TheFieldAtFaultIsNamed) {
  struct Case {
    std::string query;
    std::string field;
  };
  const Case cases[] = {
      {"clock=99:99:99.99&message=hi", "clock"},
      {"?message=hi&rows=20&speed=fast&scale=0", "speed"},
      {"message=%F0%9F%98%80&rows=20", "message"},
      {"drawing=gl", "drawing"},
      {"rows=20&foo=1", "foo"},
      {"screenshot=a.png", "screenshot"},
      {"%72ows=21", "rows"},
      {"message=%E3%8", "message"},
      {"%g1=2", ""},
      // With more than one field at fault, the one the line is about.
      {"rows=21&drawing=gl", "drawing"},
      {"clock=99:99:99.99&keys=1-2&message=%F0%9F%98%80", "keys"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(parse_page_query(c.query)) << c.query;
    EXPECT_EQ(page_query_field_at_fault(c.query), c.field) << c.query;
  }
}

TEST(PageQuery, AHugeMessageIsCutAsOnTheCommandLine) {
  const std::string message(100000, 'x');
  const auto page = parse_page_query("message=" + message);
  const CommandLine command_line = parse_command_line(Arguments{"--", message});
  ASSERT_TRUE(page);
  ASSERT_TRUE(command_line);
  EXPECT_EQ(page->options.raw_command_tail, command_line->raw_command_tail);
}

// A link's keys: every kind of press comes back as it was written; anything else is one line.
TEST(RecordedKeys, PressesComeBackAsWrittenAndNothingElseIsTaken) {
  using Key = KeyPress::Key;
  KeyPress ctrl_c = KeyPress::single(3, Key::ordinary);
  ctrl_c.ctrl_held = true;
  const std::vector<RecordedKey> keys = {
      {1, KeyPress::single(' ', Key::ordinary)},
      {1, KeyPress::pair(0x82, 0xA0, Key::ordinary)},
      {7, KeyPress::pair(0, 72, Key::editing, true)},
      {123456789012, ctrl_c},
      {123456789012, KeyPress::single(27, Key::escape)},
  };
  std::string text;
  for (const RecordedKey& key : keys) text += (text.empty() ? "" : ",") + recorded_key_text(key);
  EXPECT_EQ(text,
            "1-200001000000,1-82A002000000,7-004802050100,123456789012-030001000001,"
            "123456789012-1B0001010000");
  const auto parsed = parse_page_query("keys=" + text);
  ASSERT_TRUE(parsed) << parsed.failure().message;
  ASSERT_EQ(parsed->keys.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(recorded_key_text(parsed->keys[i]), recorded_key_text(keys[i]));
  }
  EXPECT_TRUE(parse_page_query("keys="));
  for (const char* bad :
       {"0-200001000000", "2-200001000000,1-200001000000", "1-20000100000", "1-200003000000",
        "1-200001080000", "1-200001000200", "x-200001000000", "1+200001000000", "1-2000010000zz",
        "-1-200001000000", "99999999999999999999999-200001000000"}) {
    const auto refused = parse_page_query(std::string("keys=") + bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_TRUE(refused.failure().message.starts_with("keys: \"")) << refused.failure().message;
    EXPECT_EQ(page_query_field_at_fault(std::string("rows=20&keys=") + bad), "keys");
  }
}

}  // namespace
}  // namespace velumo
