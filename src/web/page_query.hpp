// The page's address as a command line: ?message=@3+hello&clock=12:00:00.50&rows=20&input=%20q
//
// Every key=value but three is the option --key=value (a key alone is --key), parsed by the command
// line's own parser so that the page says what the command line would. `message` is the message
// (the arguments after --) and `input` is what standard input would hold: its bytes are read as
// keys, as in a run with standard input redirected. Both are written as in a form: + is a blank and
// %XX any byte. `keys` (a link's key presses, web/recorded_keys.hpp), `drawing` and `start` are the
// page's own: `drawing` is 2d (the default) or webgl2,
// which is 2d where the browser has no WebGL2; `start` starts the run at once where the system asks
// for reduced motion (the page otherwise waits for its Start button), whatever its value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line/options.hpp"
#include "host/fallible.hpp"
#include "web/recorded_keys.hpp"

namespace velumo {

struct PageRun {
  Options options;
  std::optional<std::string> input;  // standard input's bytes; none: keys come from the page
  bool webgl2 = false;               // drawing=webgl2
  std::vector<RecordedKey> keys;     // keys=: a link's presses, given back where they reached
};

// The run a query asks for (with or without its leading ?), or the one line that says what is
// wrong with it: the command line's own line for a bad option or message.
Fallible<PageRun> parse_page_query(std::string_view query);

// The key of the query's field that a failed parse_page_query lies in: the field that fails alone
// with the same line (else the first that fails alone), which the page marks on its form. Empty
// when the query is fine or no field fails alone.
std::string page_query_field_at_fault(std::string_view query);

// The values of the page's own keys in a query.
struct PageKeyValues {
  std::optional<std::string> input;
  std::optional<std::string> drawing;
  std::optional<std::string> keys;
};

// The command line a query stands for: the options, then -- and the message; nothing when its
// %-escapes are broken. `page` gets the values of the page's own keys. Exposed for the tests.
std::optional<std::vector<std::string>> page_query_arguments(std::string_view query,
                                                             PageKeyValues& page);
inline std::optional<std::vector<std::string>> page_query_arguments(
    std::string_view query, std::optional<std::string>& input) {
  PageKeyValues page;
  auto arguments = page_query_arguments(query, page);
  input = page.input;
  return arguments;
}

}  // namespace velumo
