/*
 * Writes one key press as text for a link and reads a comma-separated list of them back.
 * press_bytes and press_of are each other's inverse over the same six bytes, so a change to the
 * layout must be made in both, and links already made depend on it. Reading is strict: one bad
 * item refuses the whole list.
 */
#include "web/recorded_keys.hpp"

#include <array>
#include <charconv>

#include "host/process/error_text.hpp"

namespace velumo {

namespace {

constexpr std::size_t PRESS_BYTES = 6;
// The highest kind number press_of accepts; a KeyPress::Key numbered above it would be written but
// refused on reading.
constexpr auto LAST_KIND = static_cast<std::uint8_t>(KeyPress::Key::unknown_special);

std::array<std::uint8_t, PRESS_BYTES> press_bytes(const KeyPress& press) {
  return {press.bytes[0],
          press.bytes[1],
          press.length,
          static_cast<std::uint8_t>(press.key),
          static_cast<std::uint8_t>(press.grph_held ? 1 : 0),
          static_cast<std::uint8_t>(press.ctrl_held ? 1 : 0)};
}

std::optional<KeyPress> press_of(std::string_view hex) {
  if (hex.size() != PRESS_BYTES * 2) return std::nullopt;
  std::array<std::uint8_t, PRESS_BYTES> bytes{};
  for (std::size_t i = 0; i < PRESS_BYTES; ++i) {
    const char* first = hex.data() + 2 * i;
    // Both characters must be consumed: "4G" stops after the 4 and is refused. Two hex digits
    // always fit a byte, so no overflow check is needed.
    if (std::from_chars(first, first + 2, bytes[i], 16).ptr != first + 2) return std::nullopt;
  }
  // Checked before the cast below, so text from an address cannot produce a kind beyond LAST_KIND
  // or a length other than 1 or 2.
  if (bytes[2] < 1 || bytes[2] > 2 || bytes[3] > LAST_KIND || bytes[4] > 1 || bytes[5] > 1) {
    return std::nullopt;
  }
  KeyPress press;
  press.bytes = {bytes[0], bytes[1]};
  press.length = bytes[2];
  press.key = static_cast<KeyPress::Key>(bytes[3]);
  press.grph_held = bytes[4] == 1;
  press.ctrl_held = bytes[5] == 1;
  return press;
}

}  // namespace

std::string recorded_key_text(const RecordedKey& key) {
  constexpr std::string_view DIGITS = "0123456789ABCDEF";
  // Gathering 12 with the bytes 41 00, length 1, kind 0 and neither key held gives
  // "12-410001000000".
  std::string text = std::to_string(key.gathering) + "-";
  for (const std::uint8_t byte : press_bytes(key.press)) {
    text += DIGITS[byte >> 4];
    text += DIGITS[byte & 0xF];
  }
  return text;
}

Fallible<std::vector<RecordedKey>> parse_recorded_keys(std::string_view text) {
  std::vector<RecordedKey> keys;
  while (!text.empty()) {
    const std::size_t end = text.find(',');
    const std::string_view item = text.substr(0, end);
    // A comma at the very end leaves nothing to read and is accepted; an empty item between two
    // commas is refused below.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t dash = item.find('-');
    RecordedKey key;
    // Without a dash the number would run to the item's end, but `press` is then empty and the
    // item is refused anyway.
    const char* last = item.data() + (dash == std::string_view::npos ? item.size() : dash);
    const auto [after, error] = std::from_chars(item.data(), last, key.gathering);
    const std::optional<KeyPress> press =
        dash == std::string_view::npos ? std::nullopt : press_of(item.substr(dash + 1));
    // `after != last` catches "3x-", and `error` a number too large for 64 bits. Equal gatherings
    // may follow each other, but a smaller one may not: PageKeys::begin_gathering stops at the
    // first press not yet due and would deliver it late.
    if (error != std::errc() || after != last || key.gathering == 0 || !press ||
        (!keys.empty() && key.gathering < keys.back().gathering)) {
      return Failure{"keys: " + quoted_for_message(item) +
                     " is not a key as a link to a run gives it (N-XXXXXXXXXXXX, N from 1 and "
                     "never smaller than the one before)"};
    }
    key.press = *press;
    keys.push_back(key);
  }
  return keys;
}

}  // namespace velumo
