// The host's platform as the page runs it. What makes a run reach the machine is told to the page,
// so that a link to the run can carry it: every clock reading, and every key press with the
// gathering it reached the machine at (web/recorded_keys.hpp). A link's keys are given back at
// their gatherings, before the page's own.
#pragma once

#include <cstddef>
#include <vector>

#include "host/key_source.hpp"
#include "host/timeline/host_platform.hpp"
#include "web/recorded_keys.hpp"

namespace velumo {

// The page's key source, with the presses it hands on told to the page and a link's given back.
class PageKeys : public KeySource {
 public:
  PageKeys(KeySource& page, std::vector<RecordedKey> given);

  void gather_keys(KeyBuffer& buffer) override;
  bool can_deliver_keys() const override { return page_.can_deliver_keys(); }
  void wait(int timeout_ms) override { page_.wait(timeout_ms); }

  // A gathering of the machine's begins (the given presses due there go into `buffer`) or ends.
  void begin_gathering(KeyBuffer& buffer);
  void end_gathering() { inside_gathering_ = false; }

 private:
  void tell(const KeyPress& press) const;

  KeySource& page_;
  std::vector<RecordedKey> given_;
  std::size_t next_given_ = 0;
  std::uint64_t gatherings_ = 0;  // begun so far
  bool inside_gathering_ = false;
};

class PagePlatform : public HostPlatform {
 public:
  // parts: the frontend, `keys` and the real clock.
  PagePlatform(HostParts parts, PageKeys& keys, TimelineSettings settings,
               const MachineSetup& machine_setup)
      : HostPlatform(parts, std::move(settings), machine_setup), keys_(keys) {}

  TimeOfDay time_of_day() override;
  void gather_keys(KeyBuffer& buffer) override;
  bool wait_for_key(KeyBuffer& buffer) override;

 private:
  PageKeys& keys_;
};

}  // namespace velumo
