#pragma once
// A log of the frames on the line, one text line a frame: the time in seconds with microseconds
// since the first frame logged, the direction and the bytes in hexadecimal.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace qg::serial {

class FrameLog {
 public:
  enum class Direction {
    Sent,      // a request
    Echo,      // the request coming back on a two-wire line
    Received,  // a reply, whole or not
  };

  explicit FrameLog(std::ostream& out) : out_(out) {}

  // `note` follows the bytes in parentheses when not empty ("time-out", "CRC", ...).
  void Frame(std::uint64_t timeUs, Direction direction, const std::uint8_t* bytes, std::size_t n,
             const std::string& note = {});

 private:
  std::ostream& out_;
  std::optional<std::uint64_t> firstUs_;
};

}  // namespace qg::serial
