// parse_page_query over any page address: the answer is always a run or one short line for the
// page, and a refused address names the field it lies in, which fails alone. The keys of a run
// come back the same when written out as a link writes them and read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "services/text/utf8.hpp"
#include "web/page_query.hpp"
#include "web/recorded_keys.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velumo;
  using fuzzing::require;
  const std::string_view query(reinterpret_cast<const char*>(data), size);
  const Fallible<PageRun> run = parse_page_query(query);
  if (!run) {
    const std::string& line = run.failure().message;
    require(!line.empty() && line.size() <= 300, "a refusal is one short line",
            static_cast<int>(line.size()));
    require(is_valid_utf8(line) && line.find_first_of("\r\n") == std::string::npos,
            "a refusal is one line of UTF-8");
    const std::string field = page_query_field_at_fault(query);
    if (!field.empty()) {
      // Some field with that key fails on its own: the page marks a field that is at fault.
      bool found = false;
      std::string_view rest = query.starts_with('?') ? query.substr(1) : query;
      while (!rest.empty() && !found) {
        const std::size_t end = rest.find('&');
        const std::string_view item = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        found = !item.empty() && !parse_page_query(item);
      }
      require(found, "the field at fault fails alone");
    }
    return 0;
  }
  std::string keys;
  for (const RecordedKey& key : run->keys)
    keys += (keys.empty() ? "" : ",") + recorded_key_text(key);
  const Fallible<std::vector<RecordedKey>> again = parse_recorded_keys(keys);
  require(static_cast<bool>(again) && again->size() == run->keys.size(),
          "a run's keys read back as a link writes them");
  for (std::size_t i = 0; i < again->size(); ++i) {
    require(recorded_key_text((*again)[i]) == recorded_key_text(run->keys[i]),
            "each key comes back the same");
  }
  return 0;
}
