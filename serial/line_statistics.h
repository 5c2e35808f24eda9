#pragma once
// Per-address counts of what the line did: requests, replies and every kind of failure, with the
// turnaround of the replies. Kept only when a link is given one to fill.
#include <cstdint>
#include <limits>
#include <map>

namespace qg::serial {

struct AddressStatistics {
  std::uint64_t requests = 0;
  std::uint64_t replies = 0;                         // good replies
  std::uint64_t timeouts = 0;                        // nothing, or less than a whole reply (code 8)
  std::uint64_t crcErrors = 0;                       // code 7
  std::map<std::uint8_t, std::uint64_t> exceptions;  // by exception code
  std::uint64_t otherErrors = 0;                     // any other code
  bool echoSeen = false;
  // From the end of the request to the last byte of a whole reply.
  std::uint64_t turnarounds = 0;
  std::uint64_t turnaroundSumUs = 0;
  std::uint64_t turnaroundMinUs = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t turnaroundMaxUs = 0;

  std::uint64_t ExceptionCount() const;
  std::uint64_t Errors() const { return requests - replies; }
  std::uint64_t TurnaroundMeanUs() const;
  // Requests that got no whole reply, in percent of all requests (0 without requests).
  double LostPercent() const;
  void Add(const AddressStatistics& other);
};

class LineStatistics {
 public:
  // One request to `address` ended with `result`; `exceptionCode` counts when the result is an
  // exception; `turnaroundUs` is given when a whole reply came.
  void Record(std::uint8_t address, std::uint8_t result, std::uint8_t exceptionCode, bool echo,
              const std::uint64_t* turnaroundUs);
  const std::map<std::uint8_t, AddressStatistics>& ByAddress() const { return byAddress_; }
  // Nothing counted yet for an address gives empty counts.
  AddressStatistics For(std::uint8_t address) const;
  AddressStatistics Total() const;
  void Clear() { byAddress_.clear(); }

 private:
  std::map<std::uint8_t, AddressStatistics> byAddress_;
};

}  // namespace qg::serial
