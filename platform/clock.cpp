/*
 * Reads the computer's time: the wall clock for local dates, and a steady clock for ticks.
 */
#include "platform/clock.h"

#include <chrono>

namespace qg::platform {

DateTime SystemClock::Now() const {
  // Seconds since the Unix epoch, fraction included, are turned into a local date-time.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return FromUnixLocal(std::chrono::duration<double>(now).count());
}

std::uint64_t SystemClock::TickMs() const {
  // The steady clock does not step back when the system time is changed, so tick differences stay
  // non-negative.
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

std::uint64_t SystemClock::TickUs() const {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace qg::platform
