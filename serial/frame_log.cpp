/*
 * Formats each frame as one text line on the stream: the time since the first logged frame, a
 * four-character direction label, each byte as a space and two upper-case hex digits, then the
 * note if there is one.
 */
#include "serial/frame_log.h"

#include <cstdio>
#include <ostream>

namespace qg::serial {

void FrameLog::Frame(std::uint64_t timeUs, Direction direction, const std::uint8_t* bytes,
                     std::size_t n, const std::string& note) {
  // The first frame fixes the origin, and a later time below it prints as 0.
  if (!firstUs_) firstUs_ = timeUs;
  const std::uint64_t t = timeUs >= *firstUs_ ? timeUs - *firstUs_ : 0;
  const char* label = direction == Direction::Sent   ? "tx  "
                      : direction == Direction::Echo ? "echo"
                                                     : "rx  ";
  char head[48];
  // E.g. origin 1000000 and timeUs 2500000 give t 1500000, printed as "1.500000".
  std::snprintf(head, sizeof head, "%llu.%06llu %s", static_cast<unsigned long long>(t / 1000000),
                static_cast<unsigned long long>(t % 1000000), label);
  std::string line = head;
  line.reserve(line.size() + 3 * n + note.size() + 4);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < n; ++i) {
    line += ' ';
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 0x0F];
  }
  if (!note.empty()) line += " (" + note + ")";
  out_ << line << '\n';
}

}  // namespace qg::serial
