#pragma once
// What an acquisition programme implies: the base interval, the base intervals between two
// date-times, each channel's share of the memory, the information lines and the expected
// duration.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "harrowmeter/config.h"

namespace qg::configurator {

class MessageTable;

using ChannelCounts = std::array<std::int64_t, harrowmeter::kChannels>;

// Tenths + 10 × seconds + 600 × minutes + 36000 × hours.
std::int64_t BaseIntervalTenths(const harrowmeter::HarrowmeterConfig& cfg);

// Seconds since 1 January 1998 of packed date and time fields. A day past its month's end runs
// on into the next month (30 February is 2 March), so that comparisons and counts stay
// monotonic; nothing for a month outside 1..12 or a day of 0.
std::optional<std::int64_t> PackedSeconds(const harrowmeter::PackedTime& t);

// The base intervals from start to stop, both ends counted; 0 when the stop comes first or the
// interval is 0.
std::int64_t BaseIntervalsBetween(const harrowmeter::HarrowmeterConfig& cfg);

// Each enabled channel's acquisitions when the memory is filled; 0 for the others.
ChannelCounts MemoryShares(const harrowmeter::HarrowmeterConfig& cfg);

// Σ over enabled channels of N / multiplier (whole division).
std::int64_t AcquisitionsIn(const harrowmeter::HarrowmeterConfig& cfg, std::int64_t n);

// The time N base intervals span, as "[m Meses] [d Dias] hh:mm:ss.t".
std::string ExpectedDuration(const harrowmeter::HarrowmeterConfig& cfg, std::int64_t n,
                             const MessageTable& messages);

struct InfoLines {
  std::string progLog;
  std::string progInterv;
  std::string expectedTime;
};

// The three lines for the programme; nothing when the start and stop choice matches no rule
// (the page then keeps what it shows). `stopNbrText` is the count edit's text.
std::optional<InfoLines> ProgrammeLines(const harrowmeter::HarrowmeterConfig& cfg,
                                        const std::string& stopNbrText,
                                        const MessageTable& messages);

// What the programmed-acquisitions dialog shows: each channel's acquisitions, "----" for a
// disabled channel or a programme whose count is open, and their total.
struct ProgrammedTable {
  std::array<std::string, harrowmeter::kChannels> channels;
  std::string total;
};
ProgrammedTable ProgrammedAcquisitions(const harrowmeter::HarrowmeterConfig& cfg,
                                       const std::string& stopNbrText);

}  // namespace qg::configurator
