#pragma once
// Small data sets for the viewer's tests: channels of samples at a regular interval.
#include <initializer_list>
#include <vector>

#include "devices/device.h"
#include "platform/datetime.h"

namespace qg::viewer::testing {

inline constexpr double kSecond = 1.0 / 86400.0;

inline double At(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  return *platform::EncodeDateTime(year, month, day, hour, minute, second, ms);
}

// A data set whose channels `channels` (0-based) hold `n` samples from `start`, one every
// `intervalSeconds`; sample i of channel k is value(k, i).
template <typename ValueFn>
devices::CDevice DataSet(std::initializer_list<int> channels, std::size_t n, double start,
                         double intervalSeconds, ValueFn value) {
  devices::CDevice d;
  d.ChannelCount = 16;
  d.Values.assign(16, {});
  d.Times.assign(16, {});
  d.BaseInterval = intervalSeconds * kSecond;
  std::vector<double> times(n);
  for (std::size_t i = 0; i < n; ++i)
    times[i] = start + static_cast<double>(i) * intervalSeconds * kSecond;
  for (int k : channels) {
    d.Counts[k] = static_cast<std::uint32_t>(n);
    d.Values[k].resize(n);
    for (std::size_t i = 0; i < n; ++i) d.Values[k][i] = value(k, i);
    d.Times[k] = devices::TimeColumn(times);
    d.Tags[k] = "T" + std::to_string(k + 1);
  }
  if (n > 0) {
    d.FirstAcquisition = times.front();
    d.LastAcquisition = times.back();
  }
  return d;
}

inline devices::CDevice DataSet(std::initializer_list<int> channels, std::size_t n, double start,
                                double intervalSeconds = 1.0) {
  return DataSet(channels, n, start, intervalSeconds, [](int k, std::size_t i) {
    return static_cast<float>(k * 100 + static_cast<int>(i));
  });
}

}  // namespace qg::viewer::testing
