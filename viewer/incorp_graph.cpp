/*
 * Checks whether two file graphs can be overlaid or joined, and builds the combined data set.
 * CheckIncorp gives an IncorpCheck, which IncorpMessageIndex maps to a message text;
 * FileGraphs::Incorp calls BuildIncorp only after an Ok result. A channel takes part when its line
 * is checked and it has samples. The first such channel of each source is its reference, whose
 * sample count sizes the result and whose times pad the join.
 */
#include "viewer/incorp_graph.h"

#include <algorithm>

namespace qg::viewer {
namespace {

std::size_t SampleCount(const devices::CDevice& d, int k) {
  // A channel beyond either vector counts as empty. Otherwise the smallest of the stated count,
  // the values and the times is used, so a short times column limits the samples.
  if (static_cast<std::size_t>(k) >= d.Values.size() ||
      static_cast<std::size_t>(k) >= d.Times.size())
    return 0;
  return std::min({static_cast<std::size_t>(d.Counts[k]), d.Values[k].size(), d.Times[k].size()});
}

int FirstTakingPart(const IncorpSource& s) {
  // Returns -1 when no channel takes part, which FirstCount turns into a count of 0.
  for (int k = 0; k < 16; ++k)
    if (TakesPart(s, k)) return k;
  return -1;
}

std::size_t FirstCount(const IncorpSource& s) {
  const int k = FirstTakingPart(s);
  return k < 0 ? 0 : SampleCount(*s.data, k);
}

// The span of a graph for the join: first to last time of its first channel with values.
bool SpanOf(const devices::CDevice& d, double& first, double& last) {
  // Unlike the taking-part checks, this ignores whether a line is checked: the first channel with
  // any samples gives the span.
  for (int k = 0; k < 16; ++k) {
    const std::size_t n = SampleCount(d, k);
    if (n == 0) continue;
    first = d.Times[k][0];
    last = d.Times[k][n - 1];
    return true;
  }
  return false;
}

struct SourceChannel {
  const devices::CDevice* data;
  int k;
  // fromFirst chooses which source's reference times pad this line in a join.
  bool fromFirst;
};

}  // namespace

bool TakesPart(const IncorpSource& source, int k) {
  // Channels outside 0..15, and every channel of a source without data, never take part.
  return source.data != nullptr && k >= 0 && k < 16 && source.checked[k] &&
         SampleCount(*source.data, k) > 0;
}

int TakingPartCount(const IncorpSource& source) {
  int n = 0;
  for (int k = 0; k < 16; ++k) n += TakesPart(source, k) ? 1 : 0;
  return n;
}

IncorpCheck CheckIncorp(std::int16_t kind, int graphs, bool activeIsFile, const IncorpSource& a,
                        const IncorpSource& b) {
  // The checks run in a fixed order, so the window counts are reported before anything about the
  // lines. The null check can follow the line count because a null source counts zero lines.
  if (graphs < 2) return IncorpCheck::TooFew;
  if (graphs > 2) return IncorpCheck::TooMany;
  if (!activeIsFile) return IncorpCheck::NotFileGraph;
  if (TakingPartCount(a) + TakingPartCount(b) > 16) return IncorpCheck::TooManyLines;
  if (!a.data || !b.data) return IncorpCheck::NotFileGraph;
  if (kind == kOverlay) {
    if (a.data->BaseInterval != b.data->BaseInterval) return IncorpCheck::Intervals;
  } else {
    double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
    // The comparisons are strict, so spans that only touch may join: 10 to 20 and 20 to 30 pass,
    // while 10 to 21 and 20 to 30 overlap.
    if (SpanOf(*a.data, a0, a1) && SpanOf(*b.data, b0, b1) && a1 > b0 && b1 > a0)
      return IncorpCheck::Overlap;
  }
  return IncorpCheck::Ok;
}

int IncorpMessageIndex(std::int16_t kind, IncorpCheck check) {
  // A join refused for overlap gives 21 + 4 = 25. Intervals and Overlap share the last message of
  // each range.
  const int base = kind == kOverlay ? 14 : 21;
  switch (check) {
    case IncorpCheck::Ok:
      return -1;
    case IncorpCheck::TooFew:
      return base;
    case IncorpCheck::TooMany:
      return base + 1;
    case IncorpCheck::NotFileGraph:
      return base + 2;
    case IncorpCheck::TooManyLines:
      return base + 3;
    case IncorpCheck::Intervals:
    case IncorpCheck::Overlap:
      return base + 4;
  }
  return -1;
}

devices::CDevice BuildIncorp(const INCORP_GRAPH& request) {
  devices::CDevice out;
  const devices::CDevice* d1 = request.first.data;
  // Without both sources, an empty data set is returned.
  if (d1 == nullptr || request.second.data == nullptr) return out;
  out.Name = d1->Name;
  out.DeviceType = d1->DeviceType;
  out.DeviceType2 = d1->DeviceType2;
  out.Address = d1->Address;
  out.SourceType = d1->SourceType;
  // Every channel slot exists in the result. The identity fields come from the first source, while
  // the interval, firmware and serial number are cleared.
  out.ChannelCount = 16;
  out.BaseInterval = 0;
  out.FirmwareVersion = 0;
  out.SerialNumber.clear();
  out.Title = request.title;

  std::vector<SourceChannel> channels;
  for (int k = 0; k < 16; ++k)
    if (TakesPart(request.first, k)) channels.push_back({d1, k, true});
  for (int k = 0; k < 16; ++k)
    if (TakesPart(request.second, k)) channels.push_back({request.second.data, k, false});
  if (channels.size() > 16) channels.resize(16);  // the check refuses this before

  const std::size_t c1 = FirstCount(request.first);
  const std::size_t c2 = FirstCount(request.second);
  // The length comes from each source's reference channel: with 100 and 50 samples, an overlay has
  // 100 rows and a join has 150.
  const std::size_t n = request.kind == kOverlay ? std::max(c1, c2) : c1 + c2;

  out.Values.assign(16, {});
  out.Times.assign(16, {});
  devices::TimeColumn overlayTimes;
  if (request.kind == kOverlay) {
    // Overlay times are built from the first source's first acquisition, stepping by its base
    // interval, which the check required to equal the second source's.
    std::vector<double> t(n);
    double at = d1->FirstAcquisition;
    for (std::size_t i = 0; i < n; ++i, at += d1->BaseInterval) t[i] = at;
    overlayTimes = devices::TimeColumn(std::move(t));
  }
  const int ref1 = FirstTakingPart(request.first);
  const int ref2 = FirstTakingPart(request.second);

  // Rows are filled in order, so line r of the result is the r-th taking-part channel, with the
  // first source's channels before the second's.
  for (std::size_t r = 0; r < channels.size(); ++r) {
    const auto& src = channels[r];
    const std::size_t own = SampleCount(*src.data, src.k);
    const auto& values = src.data->Values[src.k];
    out.Tags[r] = src.data->Tags[src.k];
    out.Units[r] = src.data->Units[src.k];
    out.InputType[r] = src.data->InputType[src.k];
    out.DecimalPoint[r] = src.data->DecimalPoint[src.k];
    out.LowLimit[r] = src.data->LowLimit[src.k];
    out.HighLimit[r] = src.data->HighLimit[src.k];
    out.Multiplier[r] = src.data->Multiplier[src.k];
    out.Counts[r] = static_cast<std::uint32_t>(n);
    auto& v = out.Values[r];
    // Each row starts as all kNoValue. A line shorter than n is therefore padded with the marker
    // at its end (overlay or first source) or at its start (second source of a join).
    v.assign(n, devices::kNoValue);
    if (request.kind == kOverlay) {
      std::copy_n(values.begin(), std::min(own, n), v.begin());
      out.Times[r] = overlayTimes;
      continue;
    }
    // Join: the first source's lines, then the second's, each padded with the other's times.
    std::vector<double> t(n, 0.0);
    const auto& otherTimes = src.fromFirst ? request.second.data->Times[ref2] : d1->Times[ref1];
    const std::size_t otherCount =
        src.fromFirst ? SampleCount(*request.second.data, ref2) : SampleCount(*d1, ref1);
    const std::size_t take = std::min(own, n);
    if (src.fromFirst) {
      std::copy_n(values.begin(), take, v.begin());
      std::copy_n(src.data->Times[src.k].begin(), take, t.begin());
      // With 100 and 50 samples, rows 0 to 99 take this line's own times and rows 100 to 149 take
      // the second source's reference times, under no-value values.
      for (std::size_t i = take, j = 0; i < n && j < otherCount; ++i, ++j) t[i] = otherTimes[j];
    } else {
      // A line of the second source is shifted right by the first source's length; its first pad
      // rows take the first source's reference times.
      const std::size_t pad = n - take;
      for (std::size_t i = 0; i < pad && i < otherCount; ++i) t[i] = otherTimes[i];
      std::copy_n(values.begin(), take, v.begin() + static_cast<std::ptrdiff_t>(pad));
      std::copy_n(src.data->Times[src.k].begin(), take,
                  t.begin() + static_cast<std::ptrdiff_t>(pad));
    }
    out.Times[r] = devices::TimeColumn(std::move(t));
  }
  if (out.Counts[0] > 0) {
    // The acquisition bounds come from row 0's times, which in a join span both sources.
    out.FirstAcquisition = out.Times[0].front();
    out.LastAcquisition = out.Times[0].back();
  }
  return out;
}

}  // namespace qg::viewer
