// Terminal bytes to key presses: characters, control bytes, escape sequences of the common
// terminal families, and whatever arrives broken, split or endless. What each named key gives, the
// same in every frontend, is in the table of keys_of_every_frontend_test.
#include "host/terminal/terminal_key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_presses.hpp"

namespace velumo::testing {
namespace {

using namespace std::string_literals;

using Key = KeyPress::Key;

KeyPress function_key(std::uint8_t code) {
  return press_of(std::string{'\0', char(code)});
}
KeyPress editing(std::uint8_t code) {
  return press_of(std::string{'\0', char(code)}, Key::editing);
}
const KeyPress ESCAPE = press_of("\x1B", Key::escape);
const KeyPress ENTER = press_of("\r", Key::enter);
const KeyPress BACK_SPACE = press_of("\b", Key::back_space);
const KeyPress X = press_of("x");

struct DecodeCase {
  const char* name;
  // A plain literal ends at its first zero byte when it becomes a string, which is why the
  // ctrl_space case builds its byte with a count instead.
  std::string bytes;
  std::vector<KeyPress> presses;  // all of them, those that only the flush gives last
  // Being pending does not promise a press: a lone ESC is pending and the flush makes it a key,
  // while half a character is pending and the flush drops it.
  bool pending = false;           // something unfinished is left at the end of the bytes
  // Must not exceed the number of presses, since the check steps back this far from the end of the
  // list.
  std::size_t from_flush = 0;     // how many of the presses the flush gives
};

std::string repeated(std::string_view part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

// An opened sequence of 2 + 5000 x 2 = 10002 bytes with no final byte. It is used in CASES and so
// has to be defined before it.
const std::string FLOOD = "\x1B[" + repeated("1;", 5000);

const DecodeCase CASES[] = {
    // characters
    {"ascii", "aQ~ ", {press_of("a"), press_of("Q"), press_of("~"), press_of(" ")}},
    {"mixed",
     "a\xE3\x81\x82\xEF\xBD\xB1z",
     {press_of("a"), press_of("\x82\xA0"), press_of("\xB1"), press_of("z")}},
    {"emoji_has_no_code", "\xF0\x9F\x98\x80x", {X}},
    {"stray_continuation_byte", "\x80x", {X}},
    {"byte_ff", "\xFFx", {X}},
    {"cut_short_character", "\xE3\x81x", {X}},
    {"overlong_slash", "\xC0\xAFx", {X}},
    {"surrogate", "\xED\xA0\x80x", {X}},
    {"above_unicode", "\xF4\x90\x80\x80x", {X}},
    {"bad_byte_before_a_good_character", "\xFE\xE3\x81\x82", {press_of("\x82\xA0")}},
    {"character_cut_at_the_end", "\xE3\x81", {}, true},
    // control bytes
    {"delete_byte_is_back_space", "\x7F", {BACK_SPACE}},
    {"ctrl_a", "\x01", {press_of("\x01")}},
    {"ctrl_c", "\x03", {press_of("\x03")}},
    {"ctrl_j", "\n", {press_of("\n")}},
    {"ctrl_z", "\x1A", {press_of("\x1A")}},
    {"ctrl_space", std::string(1, '\0'), {press_of(std::string(1, '\0'))}},
    // ESC on its own only once the terminal has gone quiet
    {"lone_escape", "\x1B", {ESCAPE}, true, 1},
    {"key_then_lone_escape", "q\x1B", {press_of("q"), ESCAPE}, true, 1},
    {"grph_escape_alone", "\x1B\x1B", {with_grph(ESCAPE)}, true, 1},
    // GRPH (Alt) as ESC before the key
    {"grph_escape_then_key", "\x1B\x1Bx", {with_grph(ESCAPE), X}},
    {"grph_cursor_rxvt", "\x1B\x1B[A", {with_grph(editing(72))}},
    {"grph_bad_byte", "\x1B\xFFx", {X}},
    // function keys
    {"f1_to_f4_ss3",
     "\x1BOP\x1BOQ\x1BOR\x1BOS",
     {function_key(59), function_key(60), function_key(61), function_key(62)}},
    {"f1_to_f5_vt220",
     "\x1B[11~\x1B[12~\x1B[13~\x1B[14~\x1B[15~",
     {function_key(59), function_key(60), function_key(61), function_key(62), function_key(63)}},
    {"f6_to_f10",
     "\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
     {function_key(64), function_key(65), function_key(66), function_key(67), function_key(68)}},
    {"f1_to_f5_linux",
     "\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E",
     {function_key(59), function_key(60), function_key(61), function_key(62), function_key(63)}},
    {"shift_f1_to_f4_xterm",
     "\x1B[1;2P\x1B[1;2Q\x1B[1;2R\x1B[1;2S",
     {function_key(84), function_key(85), function_key(86), function_key(87)}},
    {"shift_f1_old_xterm", "\x1BO2P", {function_key(84)}},
    {"shift_f5_f6_f10_xterm",
     "\x1B[15;2~\x1B[17;2~\x1B[21;2~",
     {function_key(88), function_key(89), function_key(93)}},
    {"shift_f3_to_f10_rxvt",
     "\x1B[25~\x1B[26~\x1B[28~\x1B[29~\x1B[31~\x1B[32~\x1B[33~\x1B[34~",
     {function_key(86), function_key(87), function_key(88), function_key(89), function_key(90),
      function_key(91), function_key(92), function_key(93)}},
    {"ctrl_f5_keeps_its_code", "\x1B[15;5~", {with_ctrl(function_key(63))}},
    // editing keys
    {"cursor_keys_csi",
     "\x1B[A\x1B[B\x1B[C\x1B[D",
     {editing(72), editing(80), editing(77), editing(75)}},
    {"cursor_keys_ss3",
     "\x1BOA\x1BOB\x1BOC\x1BOD",
     {editing(72), editing(80), editing(77), editing(75)}},
    {"home_is_home_clr",
     "\x1B[H\x1BOH\x1B[1~\x1B[7~",
     {editing(71), editing(71), editing(71), editing(71)}},
    {"end_is_help",
     "\x1B[F\x1BOF\x1B[4~\x1B[8~",
     {editing(79), editing(79), editing(79), editing(79)}},
    {"insert_delete_page_keys",
     "\x1B[2~\x1B[3~\x1B[5~\x1B[6~",
     {editing(82), editing(83), editing(73), editing(81)}},
    {"xterm_modifiers",
     "\x1B[1;2A\x1B[1;3B\x1B[1;4C\x1B[1;5D\x1B[1;6H\x1B[1;7F\x1B[1;8A\x1B[1;9A",
     {editing(72), with_grph(editing(80)), with_grph(editing(77)), with_ctrl(editing(75)),
      with_ctrl(editing(71)), with_grph(with_ctrl(editing(79))), with_grph(with_ctrl(editing(72))),
      with_grph(editing(72))}},
    {"xterm_modifiers_numbered",
     "\x1B[3;5~\x1B[5;3~\x1B[2;2~",
     {with_ctrl(editing(83)), with_grph(editing(73)), editing(82)}},
    {"rxvt_modifiers",
     "\x1B[2^\x1B[3$\x1B[5@\x1B[a\x1BOd",
     {with_ctrl(editing(82)), editing(83), with_ctrl(editing(73)), editing(72),
      with_ctrl(editing(75))}},
    {"keypad_application_mode",
     "\x1BOM\x1BOp\x1BOy\x1BOj\x1BOX",
     {ENTER, press_of("0"), press_of("9"), press_of("*"), press_of("=")}},
    // sequences of keys the machine has not: swallowed whole
    {"f11", "\x1B[23~x", {X}},
    {"f12", "\x1B[24~x", {X}},
    {"focus_report", "\x1B[I\x1B[Ox", {X}},
    {"device_attributes", "\x1B[?1;2cx", {X}},
    {"three_parameters", "\x1B[1;2;3Ax", {X}},
    {"modifier_out_of_range", "\x1B[1;99Ax", {X}},
    {"huge_number", "\x1B[99999999999~x", {X}},
    {"intermediate_byte", "\x1B[1 qx", {X}},
    {"unknown_ss3", "\x1BOZx", {X}},
    {"unknown_linux", "\x1B[[Zx", {X}},
    {"bracketed_paste", "\x1B[200~hi\x1B[201~", {press_of("h"), press_of("i")}},
    // sequences broken off: the sequence is dropped, an ESC that broke it counts; a control byte
    // inside is ignored, CAN and SUB abandon the sequence with themselves
    {"csi_broken_by_escape", "\x1B[1\x1Bq", {with_grph(press_of("q"))}},
    {"csi_with_a_control_inside", "\x1B[\x03", {}, true},
    {"csi_with_a_control_inside_then_its_final_byte",
     "\x1B[\x03"
     "Ax",
     {editing(72), X}},
    {"csi_cancelled", "\x1B[1\x18x\x1B[2\x1Ax", {X, X}},
    {"ss3_broken_by_character", "\x1BO\xE3\x81\x82", {press_of("\x82\xA0")}},
    {"csi_cut_at_the_end", "\x1B[1;5", {}, true},
    {"ss3_cut_at_the_end", "\x1BO", {}, true},
    {"grph_character_cut_at_the_end", "\x1B\xE3\x81", {}, true},
    // a sequence without end neither leaks nor is kept
    {"endless_sequence_then_its_final_byte", FLOOD + "Ax", {X}},
    {"endless_sequence_then_a_key", FLOOD + "A\r", {ENTER}},
    {"endless_sequence_with_controls_inside", FLOOD + "\r\x01\x80", {}, true},
    {"endless_sequence_cancelled", FLOOD + "\x18x", {X}},
    {"endless_sequence_at_the_end", FLOOD, {}, true},
};

// Feeds the bytes in pieces of the given sizes (the last one repeating), then flushes.
void check(const DecodeCase& c, const std::vector<std::size_t>& pieces, const std::string& how) {
  TerminalKeyDecoder decoder;
  std::vector<KeyPress> out;
  std::string_view rest = c.bytes;
  // Each round takes the next size in the list, or the last one again once the list is used up.
  // The list must therefore not be empty and its last size not zero, or the loop would never end.
  // With {2, 5} and five bytes the rounds take 2 and then min(3, 5) = 3.
  for (std::size_t i = 0; !rest.empty(); ++i) {
    const std::size_t size = std::min(rest.size(), pieces[std::min(i, pieces.size() - 1)]);
    decoder.feed(rest.substr(0, size), out);
    rest.remove_prefix(size);
    // Asked after every piece, so a flood is held to the limit while it is still arriving. A
    // failure leaves this function only; the caller goes on with its next split.
    ASSERT_LE(decoder.pending_bytes(), MAX_PENDING_BYTES) << c.name << ", " << how;
  }
  // The presses due before the flush: for a lone ESC, one press less one from the flush, so none
  // yet.
  const std::vector<KeyPress> before(c.presses.begin(), c.presses.end() - c.from_flush);
  EXPECT_EQ(describe(out), describe(before)) << c.name << ", " << how;
  // Has to be read before the flush, after which nothing may be pending.
  EXPECT_EQ(decoder.has_pending(), c.pending) << c.name << ", " << how;
  // The flush adds to the same list, so the next comparison covers the whole run and also shows
  // that the earlier presses were left alone.
  decoder.flush(out);
  EXPECT_EQ(describe(out), describe(c.presses)) << c.name << ", flushed, " << how;
  EXPECT_FALSE(decoder.has_pending()) << c.name << ", " << how;
}

TEST(TerminalKeyDecoder, DecodesBytesHoweverTheyAreSplit) {
  for (const DecodeCase& c : CASES) {
    check(c, {c.bytes.size()}, "at once");
    check(c, {1}, "byte by byte");
    // Only the flood cases are this long. Trying each of their ten thousand or so split points
    // would feed the whole flood again every time. Pieces of 7, an odd size, cut the two-byte "1;"
    // pattern now before and now after its digit.
    if (c.bytes.size() > 64) {
      check(c, {7}, "in pieces of 7");
      continue;
    }
    // Runs from 1 to one less than the length, so neither part is empty; a single byte has no
    // split. The second size is larger than what remains, and check() cuts it down.
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      check(c, {split, c.bytes.size()}, "split at " + std::to_string(split));
    }
  }
}

TEST(TerminalKeyDecoder, StartsAfreshAfterAFlush) {
  const std::string unfinished[] = {"\x1B", "\x1B[1;", "\xE3\x81", "\x1B\xE3", FLOOD};
  for (const std::string& bytes : unfinished) {
    TerminalKeyDecoder decoder;
    std::vector<KeyPress> out;
    decoder.feed(bytes, out);
    decoder.flush(out);
    out.clear();
    decoder.feed("Ax", out);
    EXPECT_EQ(describe(out), describe({press_of("A"), X})) << "after " << bytes.size() << " bytes";
  }
}

// The terminal's answers to queries come on the keyboard's line, whenever the terminal sends
// them. None of them is a key, however it is split; each is kept whole for whoever asked, and
// keys around them still count.
TEST(TerminalKeyDecoder, KeepsTheTerminalsAnswersOutOfTheKeys) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<KeyPress> presses;  // all of them, the flush's last
    std::vector<std::string> answers;
    std::size_t from_flush = 0;
  };
  const std::string da1 = "\x1B[?63;1;2;4;6;9;15;22c";
  const std::string mode = "\x1B[?2026;2$y";
  const std::string graphics = "\x1B[?2;0;1000;1000S";
  const std::string cell = "\x1B[6;20;10t";
  const std::string colour_bel = "\x1B]11;rgb:ffff/ffff/ffff\x07";
  const std::string colour_st = "\x1B]11;rgb:0000/0000/0000\x1B\\";
  const std::string kitty = "\x1B_Gi=31;OK\x1B\\";
  const std::string version = "\x1BP>|kitty(0.26.5)\x1B\\";
  const Case cases[] = {
      {"each answer, a key after it",
       da1 + "x" + mode + "x" + graphics + "x" + cell + "x" + colour_bel + "x" + colour_st + "x" +
           kitty + "x" + version + "x",
       {X, X, X, X, X, X, X, X},
       {da1, mode, graphics, cell, colour_bel, colour_st, kitty, version}},
      {"answers among keys",
       "a" + kitty + "\x1B[A" + da1 + "b",
       {press_of("a"), editing(72), press_of("b")},
       {kitty, da1}},
      // GRPH with the keys that begin answers still counts when no answer follows.
      {"grph_bracket_underscore_p",
       "\x1B]x\x1B_x\x1BPx",
       {with_grph(press_of("]")), X, with_grph(press_of("_")), X, with_grph(press_of("P")), X},
       {}},
      {"grph_bracket_alone", "\x1B]", {with_grph(press_of("]"))}, {}, 1},
      // Broken, partial, hostile or endless answers: dropped, never keys. Inside an answer a
      // control byte is ignored, CAN and SUB abandon it, ESC begins what comes next.
      {"a string with a control byte inside", "\x1B]11;rgb:00\r", {}, {}},
      {"controls inside a string are no part of it",
       "\x1B]11;rgb:\0qqq\x01\x1B\\x"s,
       {X},
       {"\x1B]11;rgb:qqq\x1B\\"}},
      {"controls inside a graphics reply and a version",
       "\x1B_Gi=31;\x0EOK\x1B\\\x1BP>|\x7Fkitty\x1B\\x",
       {X},
       {kitty, "\x1BP>|kitty\x1B\\"}},
      {"a control right after the introducer",
       "\x1B]\x01"
       "11;?\x1B\\x",
       {X},
       {"\x1B]11;?\x1B\\"}},
      {"controls inside a sequence answer",
       "\x1B[6;\0"
       "20;10\x01tx"s,
       {X},
       {"\x1B[6;20;10t"}},
      {"a string cancelled", "\x1B]11;rgb:00\x18x\x1B_Gi=31\x1Ax", {X, X}, {}},
      {"a sequence answer cancelled",
       "\x1B[?62;4\x18"
       "cx",
       {press_of("c"), X},
       {}},
      {"an endless string with controls inside, cancelled",
       "\x1B]11;" + repeated("f\x01\r", 1000) + "\x18x",
       {X},
       {}},
      {"an endless reply with BEL inside, to its ST",
       "\x1B_G" + repeated("A\x07", 1500) + "\x1B\\x",
       {X},
       {}},
      {"a string cut short by another sequence", "\x1B_Gi=31\x1B[B", {editing(80)}, {}},
      {"a partial answer at the end", "\x1B]11;rgb:00", {}, {}},
      {"a partial private sequence at the end", "\x1B[?62;4", {}, {}},
      {"an endless string, then a key", "\x1B]11;" + repeated("f", 3000) + "\x1B\\x", {X}, {}},
      {"an endless string ended by BEL", "\x1B]11;" + repeated("f", 3000) + "\x07x", {X}, {}},
      {"an endless graphics reply cut by a key sequence",
       "\x1B_G" + repeated("A", 3000) + "\x1B[B",
       {editing(80)},
       {}},
      {"garbage in a private sequence", "\x1B[?6\x01\xC3x", {}, {"\x1B[?6\xC3x"}},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {c.bytes.size(), std::size_t{1}, std::size_t{5}}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", in pieces of " << piece);
      TerminalKeyDecoder decoder;
      std::vector<KeyPress> out;
      for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
        decoder.feed(std::string_view(c.bytes).substr(at, piece), out);
        ASSERT_LE(decoder.pending_bytes(), MAX_PENDING_BYTES);
      }
      const std::vector<KeyPress> before(c.presses.begin(), c.presses.end() - c.from_flush);
      EXPECT_EQ(describe(out), describe(before));
      decoder.flush(out);
      EXPECT_EQ(describe(out), describe(c.presses));
      EXPECT_EQ(decoder.take_answers(), c.answers);
      EXPECT_TRUE(decoder.take_answers().empty()) << "taken once";
    }
  }
}

// Answers nobody takes give way to newer ones: the decoder never grows with them.
TEST(TerminalKeyDecoder, KeepsOnlyTheLatestAnswers) {
  TerminalKeyDecoder decoder;
  std::vector<KeyPress> out;
  // Nothing takes the answers in between, so they pile up from "\x1B[?0c" to "\x1B[?999c".
  for (int i = 0; i < 1000; ++i) decoder.feed("\x1B[?" + std::to_string(i) + "c", out);
  const std::vector<std::string> answers = decoder.take_answers();
  ASSERT_EQ(answers.size(), MAX_KEPT_ANSWERS);
  // The newest being there shows that old answers were dropped to make room, not new ones refused.
  EXPECT_EQ(answers.back(), "\x1B[?999c");
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace velumo::testing
