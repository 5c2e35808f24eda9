/*
 * Pure calculations on a configuration record, shared by the acquisition page and the send path.
 * They give the base interval length, a packed date-time as seconds since 1998, the number of base
 * intervals between start and stop, each enabled channel's share of memory, and the acquisitions a
 * count of base intervals yields. ExpectedDuration turns a count into text. ProgrammeLines and
 * ProgrammedAcquisitions pick, by StartMode, StopMode and Wrap, which of these counts drives the
 * page's lines and the table.
 */
#include "configurator/acquisition_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "configurator/message_table.h"

namespace qg::configurator {

using harrowmeter::HarrowmeterConfig;
using harrowmeter::kChannels;

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1..12. February has 29 days in a leap year such as 2000 (divisible by 400), but
// not in 1900.
int MonthDays(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// A multiplier of 0 or below (a blank instrument) counts as 1: it never divides by zero.
std::int64_t Mult(const HarrowmeterConfig& cfg, int i) {
  return std::max<std::int64_t>(1, cfg.Multiplier[i]);
}

}  // namespace

// Example: 0 h 1 min 2 s 5 tenths gives 5 + 20 + 600 = 625 tenths.
std::int64_t BaseIntervalTenths(const HarrowmeterConfig& cfg) {
  return cfg.IntervalTenths + 10LL * cfg.IntervalSeconds + 600LL * cfg.IntervalMinutes +
         36000LL * cfg.IntervalHours;
}

// Hour, minute and second are added as they stand, so 60 seconds equals the next minute. Example:
// 2 January 1998 00:00:10 gives 1 × 86400 + 10 = 86410.
std::optional<std::int64_t> PackedSeconds(const harrowmeter::PackedTime& t) {
  const int sec = t[0], min = t[1], hour = t[2], day = t[3], month = t[4];
  const int year = 1998 + t[5];
  if (month < 1 || month > 12 || day < 1 || t[5] < 0) return std::nullopt;
  std::int64_t days = 0;
  for (int y = 1998; y < year; ++y) days += IsLeap(y) ? 366 : 365;
  for (int m = 1; m < month; ++m) days += MonthDays(year, m);
  days += day - 1;
  return ((days * 24 + hour) * 60 + min) * 60 + sec;
}

std::int64_t BaseIntervalsBetween(const HarrowmeterConfig& cfg) {
  const auto start = PackedSeconds(cfg.StartTime);
  const auto stop = PackedSeconds(cfg.StopTime);
  const std::int64_t interval = BaseIntervalTenths(cfg);
  if (!start || !stop || interval <= 0) return 0;
  // The span is scaled to tenths to match the interval. Example: 10:00:00 to 10:01:00 at 10 s (100
  // tenths) gives 600 / 100 + 1 = 7 intervals.
  const std::int64_t d = (*stop - *start) * 10;
  if (d < 0) return 0;
  return d / interval + 1;
}

// Each enabled channel gets the weight sum / multiplier, so its share is proportional to 1 /
// multiplier. The capacity, less one per channel, is split by these weights, and each channel gets
// its one back. Example: capacity 100 with multipliers 1 and 3 gives weights 4 and 4/3 and a = 98,
// so the shares are floor(74.5) = 74 and floor(25.5) = 25.
ChannelCounts MemoryShares(const HarrowmeterConfig& cfg) {
  ChannelCounts counts{};
  std::int64_t sum = 0;
  int k = 0;
  for (int i = 0; i < kChannels; ++i)
    if (cfg.Enabled[i]) {
      sum += Mult(cfg, i);
      ++k;
    }
  // With no channel enabled every share stays 0, and the division by a zero total is never
  // reached.
  if (k == 0) return counts;
  std::array<double, kChannels> r{};
  double total = 0;
  for (int i = 0; i < kChannels; ++i)
    if (cfg.Enabled[i])
      total += r[i] = static_cast<double>(sum) / static_cast<double>(Mult(cfg, i));
  const double a = static_cast<double>(cfg.Capacity) - k;
  for (int i = 0; i < kChannels; ++i) {
    if (!cfg.Enabled[i]) continue;
    // Rounded down: the whole counts never promise more acquisitions than the memory holds, and
    // the added one keeps every enabled channel at one at least.
    const double q = a * r[i] / total + 1.0;
    // The small epsilon keeps a quotient that comes out as 24.999999999 from a floating-point
    // error from dropping to 24.
    counts[i] = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(q + 1e-9)));
  }
  return counts;
}

// Each enabled channel logs once every multiplier base intervals. Example: N = 10 with multipliers
// 1 and 3 gives 10 + 3 = 13.
std::int64_t AcquisitionsIn(const HarrowmeterConfig& cfg, std::int64_t n) {
  std::int64_t total = 0;
  for (int i = 0; i < kChannels; ++i)
    if (cfg.Enabled[i]) total += n / Mult(cfg, i);
  return total;
}

std::string ExpectedDuration(const HarrowmeterConfig& cfg, std::int64_t n,
                             const MessageTable& messages) {
  // One base interval, then N − 2 more: the carries of seconds, minutes, hours and days are
  // fixed, so the sum is carried once; days go into months by the accumulator's own calendar.
  const std::int64_t times = std::max<std::int64_t>(1, n - 1);
  // The interval in milliseconds. Example: N = 7 at 10 s gives 6 × 10000 = 60000 ms, printed as
  // 00:01:00.0.
  const std::int64_t intervalMs = cfg.IntervalTenths * 100LL + cfg.IntervalSeconds * 1000LL +
                                  cfg.IntervalMinutes * 60000LL + cfg.IntervalHours * 3600000LL;
  std::int64_t ms = intervalMs * times;
  std::int64_t sec = ms / 1000;
  ms %= 1000;
  std::int64_t min = sec / 60;
  sec %= 60;
  std::int64_t hours = min / 60;
  min %= 60;
  std::int64_t days = hours / 24;
  hours %= 24;
  std::int64_t months = 0;
  std::int64_t years = 0;
  // Indexed by the running month count, with index 0 as the first month; the lambda gives month
  // index 2 a length of 29 while years is 0..3.
  static constexpr int kLengths[] = {30, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const auto length = [&] { return months == 2 && years <= 3 ? 29 : kLengths[months]; };
  // Past four years every month has its fixed length: whole 12-month rounds go at once.
  while (days > length()) {
    // Needs a month index of 1 or more and over 396 days left. It removes whole 365-day rounds,
    // leaving between 31 and 395 days for the month-by-month loop.
    if (years > 3 && months >= 1 && days > 365 + 31) {
      const std::int64_t rounds = (days - 31) / 365;
      days -= rounds * 365;
      years += rounds;
      continue;
    }
    days -= length();
    // The month index wraps from 13 to 1, not to 0, so index 0 is used only before the first wrap.
    if (++months > 12) {
      months -= 12;
      ++years;
    }
  }
  char text[160];
  const int tenths = static_cast<int>(ms / 100);
  // Months and days are printed only when non-zero, in the form "1 <months> 3 <days> 04:05:06.7".
  if (months != 0)
    std::snprintf(text, sizeof text, "%d %s %d %s %02d:%02d:%02d.%1d", static_cast<int>(months),
                  messages[kSlotMonths].c_str(), static_cast<int>(days),
                  messages[kSlotDays].c_str(), static_cast<int>(hours), static_cast<int>(min),
                  static_cast<int>(sec), tenths);
  else if (days != 0)
    std::snprintf(text, sizeof text, "%d %s %02d:%02d:%02d.%1d", static_cast<int>(days),
                  messages[kSlotDays].c_str(), static_cast<int>(hours), static_cast<int>(min),
                  static_cast<int>(sec), tenths);
  else
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%1d", static_cast<int>(hours),
                  static_cast<int>(min), static_cast<int>(sec), tenths);
  return text;
}

// The rules are tried in order: a count stop, then an at-time start with a date stop, then
// memory-full without wrap, then the combinations with no count, which get dashes. Example: a
// count stop with an empty edit gives 0 acquisitions, an empty interval line and the duration of
// one interval.
std::optional<InfoLines> ProgrammeLines(const HarrowmeterConfig& cfg,
                                        const std::string& stopNbrText,
                                        const MessageTable& messages) {
  using harrowmeter::kStartAtTime;
  using harrowmeter::kStartByInput;
  using harrowmeter::kStartBySerial;
  const auto lines = [&](std::int64_t acquisitions, std::string intervals, std::int64_t n) {
    return InfoLines{std::to_string(acquisitions), std::move(intervals),
                     ExpectedDuration(cfg, n, messages)};
  };
  if (cfg.StopMode == 2) {
    std::int64_t n = 0;
    if (!stopNbrText.empty()) n = cfg.ProgrammedCount;
    return lines(AcquisitionsIn(cfg, n), stopNbrText, n);
  }
  if (cfg.StartMode == kStartAtTime && cfg.StopMode == 1) {
    const std::int64_t n = BaseIntervalsBetween(cfg);
    return lines(AcquisitionsIn(cfg, n), std::to_string(n), n);
  }
  if (cfg.StopMode == 0 && cfg.Wrap == 0) {
    const auto shares = MemoryShares(cfg);
    std::int64_t total = 0;
    for (auto s : shares) total += s;
    const std::int64_t most = *std::max_element(shares.begin(), shares.end());
    // Memory-full shows the total of all shares as acquisitions and uses the largest single share
    // as the interval count and for the duration.
    return lines(total, std::to_string(most), most);
  }
  if ((cfg.StartMode == kStartBySerial && cfg.StopMode == 1) ||
      (cfg.StopMode == 0 && cfg.Wrap == 1) || cfg.StartMode == kStartByInput)
    return InfoLines{"---", "---", "---"};
  return std::nullopt;
}

// Picks a count by the same first three rules as ProgrammeLines; any other combination leaves
// counts empty, so every cell shows "----".
ProgrammedTable ProgrammedAcquisitions(const HarrowmeterConfig& cfg,
                                       const std::string& stopNbrText) {
  constexpr const char* kNone = "----";
  ProgrammedTable t;
  std::optional<ChannelCounts> counts;
  const auto each = [&](std::int64_t n) {
    ChannelCounts c{};
    for (int i = 0; i < harrowmeter::kChannels; ++i)
      if (cfg.Enabled[i]) c[i] = n / Mult(cfg, i);
    return c;
  };
  if (cfg.StopMode == 2)
    counts = each(stopNbrText.empty() ? 0 : cfg.ProgrammedCount);
  else if (cfg.StartMode == harrowmeter::kStartAtTime && cfg.StopMode == 1)
    counts = each(BaseIntervalsBetween(cfg));
  else if (cfg.StopMode == 0 && cfg.Wrap == 0)
    counts = MemoryShares(cfg);
  // The other programmes (a serial start with a stop date, no stop, a digital-input start) and
  // any other combination have no count to show.
  std::int64_t total = 0;
  for (int i = 0; i < harrowmeter::kChannels; ++i) {
    // A disabled channel shows "----" even when a count applies, and its zero adds nothing to the
    // total.
    if (!counts || !cfg.Enabled[i]) {
      t.channels[i] = kNone;
      continue;
    }
    t.channels[i] = std::to_string((*counts)[i]);
    total += (*counts)[i];
  }
  t.total = counts ? std::to_string(total) : kNone;
  return t;
}

}  // namespace qg::configurator
