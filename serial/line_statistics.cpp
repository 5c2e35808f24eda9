/*
 * Tallies request outcomes per slave address and merges them on demand. Record files each request
 * under its address by result code; For copies one address's counts, and Total folds all addresses
 * together through Add.
 */
#include "serial/line_statistics.h"

#include <algorithm>

#include "serial/link_errors.h"

namespace qg::serial {

std::uint64_t AddressStatistics::ExceptionCount() const {
  std::uint64_t n = 0;
  for (const auto& [code, count] : exceptions) n += count;
  return n;
}

std::uint64_t AddressStatistics::TurnaroundMeanUs() const {
  // Integer division truncates: a sum of 1000 µs over 3 turnarounds gives 333.
  return turnarounds == 0 ? 0 : turnaroundSumUs / turnarounds;
}

double AddressStatistics::LostPercent() const {
  // Only time-outs count as lost: 2 time-outs in 8 requests give 25.0.
  return requests == 0 ? 0.0
                       : 100.0 * static_cast<double>(timeouts) / static_cast<double>(requests);
}

void AddressStatistics::Add(const AddressStatistics& o) {
  requests += o.requests;
  replies += o.replies;
  timeouts += o.timeouts;
  crcErrors += o.crcErrors;
  for (const auto& [code, count] : o.exceptions) exceptions[code] += count;
  otherErrors += o.otherErrors;
  echoSeen = echoSeen || o.echoSeen;
  turnarounds += o.turnarounds;
  turnaroundSumUs += o.turnaroundSumUs;
  turnaroundMinUs = std::min(turnaroundMinUs, o.turnaroundMinUs);
  turnaroundMaxUs = std::max(turnaroundMaxUs, o.turnaroundMaxUs);
}

void LineStatistics::Record(std::uint8_t address, std::uint8_t result, std::uint8_t exceptionCode,
                            bool echo, const std::uint64_t* turnaroundUs) {
  // operator[] creates the entry on the first request from an address.
  AddressStatistics& s = byAddress_[address];
  // Each call counts one request and exactly one outcome from the switch below.
  ++s.requests;
  switch (result) {
    case kErrNone:
      ++s.replies;
      break;
    case kErrTimeout:
      ++s.timeouts;
      break;
    case kErrCrc:
      ++s.crcErrors;
      break;
    case kErrException:
      ++s.exceptions[exceptionCode];
      break;
    default:
      ++s.otherErrors;
      break;
  }
  s.echoSeen = s.echoSeen || echo;
  // Only calls with a measured turnaround enter the mean, the minimum and the maximum.
  if (turnaroundUs != nullptr) {
    ++s.turnarounds;
    s.turnaroundSumUs += *turnaroundUs;
    s.turnaroundMinUs = std::min(s.turnaroundMinUs, *turnaroundUs);
    s.turnaroundMaxUs = std::max(s.turnaroundMaxUs, *turnaroundUs);
  }
}

AddressStatistics LineStatistics::For(std::uint8_t address) const {
  const auto it = byAddress_.find(address);
  // An unknown address gives default counts without adding an entry to the map.
  return it == byAddress_.end() ? AddressStatistics{} : it->second;
}

AddressStatistics LineStatistics::Total() const {
  AddressStatistics t;
  for (const auto& [address, s] : byAddress_) t.Add(s);
  return t;
}

}  // namespace qg::serial
