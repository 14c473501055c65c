// The keys of a page run as a link to the run carries them: each press with the gathering it
// reached the machine at (the platform's n-th gather_keys or wait_for_key, counted from 1). A
// gathering is a step of the machine's own, so the same presses given back at the same gatherings
// make the same run, however the browser's timing went; the moment in real time would not.
//
// In the address: keys=N-XXXXXXXXXXXX[,...], N the gathering (never smaller than the one before)
// and the twelve hex digits the press: its two bytes, its length, its kind (KeyPress::Key), GRPH
// held and CTRL held, one byte each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/fallible.hpp"
#include "services/keyboard/key_press.hpp"

namespace velumo {

struct RecordedKey {
  std::uint64_t gathering = 0;
  KeyPress press;
};

std::string recorded_key_text(const RecordedKey& key);
// The presses of a keys= value, or the one line that says what is wrong with it.
Fallible<std::vector<RecordedKey>> parse_recorded_keys(std::string_view text);

}  // namespace velumo
