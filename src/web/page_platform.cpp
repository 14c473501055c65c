/*
 * Numbers the machine's key gatherings and tells the page which press arrived at which one.
 * PagePlatform wraps each gather_keys and wait_for_key in a Gathering, which first hands over the
 * link's presses that are due; the host's own gathering then runs. Clock readings are passed to
 * the page as well.
 */
#include "web/page_platform.hpp"

#include <utility>

#include "web/page_bridge.hpp"

namespace velumo {

namespace {

// Ends the gathering however the step inside it leaves (the end of the program unwinds).
class Gathering {
 public:
  Gathering(PageKeys& keys, KeyBuffer& buffer) : keys_(keys) { keys_.begin_gathering(buffer); }
  ~Gathering() { keys_.end_gathering(); }
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;

 private:
  PageKeys& keys_;
};

}  // namespace

PageKeys::PageKeys(KeySource& page, std::vector<RecordedKey> given)
    : page_(page), given_(std::move(given)) {}

void PageKeys::gather_keys(KeyBuffer& buffer) {
  const std::size_t before = buffer.size();
  page_.gather_keys(buffer);
  // Tells only the presses this call added; those begin_gathering pushed were told there.
  for (std::size_t i = before; i < buffer.size(); ++i) tell(buffer.at(i));
}

void PageKeys::begin_gathering(KeyBuffer& buffer) {
  ++gatherings_;
  inside_gathering_ = true;
  // Relies on `given_` being in ascending order of gathering. With presses for 3, 3 and 5, the
  // third gathering pushes two and the last waits for the fifth.
  while (next_given_ < given_.size() && given_[next_given_].gathering <= gatherings_) {
    const KeyPress& press = given_[next_given_++].press;
    // A press the full buffer refuses is not told, yet it stays counted in next_given_ and is not
    // tried again.
    if (buffer.push(press)) tell(press);
  }
}

// A press that reached the buffer between two gatherings is first seen at the next one.
void PageKeys::tell(const KeyPress& press) const {
  const RecordedKey key{inside_gathering_ ? gatherings_ : gatherings_ + 1, press};
  velumo_page_key_reached(recorded_key_text(key).c_str(), static_cast<int>(next_given_));
}

TimeOfDay PagePlatform::time_of_day() {
  const TimeOfDay reading = HostPlatform::time_of_day();
  velumo_page_clock_read(reading.hours, reading.minutes, reading.seconds, reading.hundredths);
  return reading;
}

void PagePlatform::gather_keys(KeyBuffer& buffer) {
  // Must be a named local: it lives until the host's call has returned, so presses told meanwhile
  // carry this gathering's number.
  const Gathering gathering(keys_, buffer);
  HostPlatform::gather_keys(buffer);
}

bool PagePlatform::wait_for_key(KeyBuffer& buffer) {
  const Gathering gathering(keys_, buffer);
  return HostPlatform::wait_for_key(buffer);
}

}  // namespace velumo
