#pragma once
// A serial line played from a script on a fake clock, for link tests that need neither a
// pseudo-terminal nor real time: each request is answered by the next scripted response, bytes
// arrive at the times the script gives, an echoing line sends the request back as it goes out.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/serial_line.h"

namespace qg::testing {

using Bytes = std::vector<std::uint8_t>;

// A frame with its CRC appended.
Bytes WithCrc(Bytes frame);

// What the line does after one request: chunks of bytes, each starting `afterUs` after the end
// of the previous chunk (the first after the end of the request), its bytes `gapUs` apart (0:
// one character time at the line's rate).
struct Response {
  struct Chunk {
    std::uint64_t afterUs = 0;
    Bytes bytes;
    std::uint64_t gapUs = 0;
  };
  std::vector<Chunk> chunks;

  static Response Silence() { return {}; }
  static Response Reply(Bytes bytes, std::uint64_t afterUs = 2000) {
    return {{{afterUs, std::move(bytes), 0}}};
  }
  Response& Then(std::uint64_t afterUs, Bytes bytes, std::uint64_t gapUs = 0) {
    chunks.push_back({afterUs, std::move(bytes), gapUs});
    return *this;
  }
};

class ScriptedLine {
 public:
  explicit ScriptedLine(platform::FakeClock& clock);
  ~ScriptedLine();

  // The opener to give a link; every port it opens plays this script.
  platform::LineOpener Opener();
  // Opening fails with this reason from now on (empty: opens again); a group, as a device that
  // refuses this user for lack of permission names its owner.
  void RefuseOpen(std::string reason, std::string deniedGroup = {});

  void SetEcho(bool echo);
  // The next request is answered by `r`; requests beyond the script get silence.
  void Answer(Response r);

  struct ReadCall {
    std::size_t asked = 0, got = 0;
    std::uint64_t calledUs = 0, returnedUs = 0;
  };
  const std::vector<Bytes>& Sent() const;
  const std::vector<ReadCall>& Reads() const;
  std::uint32_t OpenedBaud() const;
  // Bytes that had arrived and were never read nor purged.
  std::size_t Unread() const;
  void ClearRecords();

  struct State;

 private:
  platform::FakeClock& clock_;
  std::shared_ptr<State> state_;
};

}  // namespace qg::testing
