/*
 * Turns the page's query string into a PageRun. page_query_arguments splits and decodes the
 * fields, sets the page's own keys aside and makes command-line arguments of the rest;
 * parse_page_query then checks both groups and returns the first failure it meets.
 * page_query_field_at_fault runs that same parse again on single fields to find which one to
 * blame.
 */
#include "web/page_query.hpp"

#include <algorithm>
#include <array>

#include "host/process/error_text.hpp"

namespace velumo {

namespace {

// What a page cannot have: files, other displays, and texts for a terminal.
constexpr std::array<std::string_view, 13> NOT_IN_THE_PAGE{
    "display", "terminal-mode", "screenshot", "dump-state",   "record", "record-fps", "stats",
    "font",    "window-id",     "root",       "list-presets", "help",   "version"};

// Gives -1 for anything that is not a hex digit, which form_decoded also uses for a digit past the
// end of the text.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A form's encoding undone: + is a blank, %XX the byte XX. Nothing when a % has no two hex
// digits after it.
std::optional<std::string> form_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c != '%') {
      out += c;
    } else {
      // "%41" gives 4 and 1, so the byte 65, an A. "%4" at the end of the text has no low digit
      // and fails the whole decoding.
      const int high = i + 1 < text.size() ? hex_digit(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return out;
}

}  // namespace

// "?message=%2Dq+a&rows=20" becomes --rows=20, --, "-q a": the message goes last wherever it stood
// in the query.
std::optional<std::vector<std::string>> page_query_arguments(std::string_view query,
                                                             PageKeyValues& page) {
  if (query.starts_with('?')) query.remove_prefix(1);
  std::vector<std::string> arguments;
  std::optional<std::string> message;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view field = query.substr(0, end);
    query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
    if (field.empty()) continue;  // "a=1&&b=2", or a trailing &
    const std::size_t equals = field.find('=');
    // Decoding comes after the split, so %26 and %3D in a value stay data and do not separate
    // fields. Only the first = splits: "a=b=c" has the value "b=c".
    const std::optional<std::string> key = form_decoded(field.substr(0, equals));
    std::optional<std::string> value;
    if (equals != std::string_view::npos) value = form_decoded(field.substr(equals + 1));
    // An empty `value` means either no = at all, which is fine, or a broken escape; the test of
    // `equals` tells them apart.
    if (!key || (equals != std::string_view::npos && !value)) return std::nullopt;
    // As with options, the last of a repeated key counts.
    if (*key == "message") {
      message = value.value_or("");
    } else if (*key == "input") {
      page.input = value.value_or("");
    } else if (*key == "drawing") {
      page.drawing = value.value_or("");
    } else if (*key == "keys") {
      page.keys = value.value_or("");
    } else if (*key == "start") {
      // The page's own: start without waiting for the Start button (reduced motion).
    } else {
      arguments.push_back("--" + *key + (value ? "=" + *value : ""));
    }
  }
  if (message) {
    // After the bare -- a message that begins with a dash is not taken for an option.
    arguments.emplace_back("--");
    arguments.push_back(std::move(*message));
  }
  return arguments;
}

Fallible<PageRun> parse_page_query(std::string_view query) {
  PageRun run;
  PageKeyValues page;
  const std::optional<std::vector<std::string>> arguments = page_query_arguments(query, page);
  run.input = page.input;
  const std::optional<std::string>& drawing = page.drawing;
  // The order of the checks decides which line is reported when several fields are wrong: escapes,
  // then drawing, then keys, then the command line.
  if (!arguments) {
    return Failure{"the page address has a % that is not followed by two hex digits"};
  }
  if (drawing && *drawing != "2d" && *drawing != "webgl2") {
    return Failure{"drawing: " + quoted_for_message(*drawing) + " is not 2d or webgl2"};
  }
  // An absent `drawing` compares unequal, so it means 2d.
  run.webgl2 = drawing == "webgl2";
  if (page.keys) {
    Fallible<std::vector<RecordedKey>> keys = parse_recorded_keys(*page.keys);
    if (!keys) return keys.failure();
    run.keys = std::move(*keys);
  }
  CommandLine command_line = parse_command_line(*arguments);
  if (!command_line) return command_line.failure();
  run.options = std::move(*command_line);
  // Runs after the parse, so an option barred here but also malformed gets the command line's own
  // message.
  for (const std::string& name : run.options.given) {
    if (std::find(NOT_IN_THE_PAGE.begin(), NOT_IN_THE_PAGE.end(), name) != NOT_IN_THE_PAGE.end()) {
      return Failure{"--" + name + " has no use in the page"};
    }
  }
  return run;
}

std::string page_query_field_at_fault(std::string_view query) {
  const Fallible<PageRun> whole = parse_page_query(query);
  if (whole) return "";
  // The field that fails alone with the whole's line, else the first that fails alone.
  std::optional<std::string_view> first_failing;
  if (query.starts_with('?')) query.remove_prefix(1);
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view field = query.substr(0, end);
    query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
    if (field.empty()) continue;
    // Parses the field as if it were the entire query. A fault that needs two fields together may
    // therefore show up in none of them.
    const Fallible<PageRun> alone = parse_page_query(field);
    if (alone) continue;
    // The same message is the best match and ends the search; a field failing with another one is
    // only kept as a fallback.
    if (alone.failure().message == whole.failure().message) {
      first_failing = field;
      break;
    }
    if (!first_failing) first_failing = field;
  }
  if (!first_failing) return "";
  // A field without = is all key, since substr takes npos as the rest. If the key's own escape is
  // broken, no name can be given and the result is empty.
  return form_decoded(first_failing->substr(0, first_failing->find('='))).value_or("");
}

}  // namespace velumo
