/*
 * Turns a device's latest reading into what a pen shows: ReadPenValue takes the first value of the
 * pen's parameter, scales it by the decimal point and formats it. AlarmOf, AutoscaleRange and
 * FollowNow are pure helpers for the refresh tick and the axes.
 */
#include "monitor/pen_value.h"

#include <algorithm>
#include <charconv>

#include "devices/device.h"

namespace qg::monitor {

std::optional<PenValue> ReadPenValue(const MonitorPen& pen) {
  const devices::CDevice* d = pen.Device;
  if (!d || !d->Scanning) return std::nullopt;
  const int p = d->ParameterIndex(pen.ParamName);
  if (p < 0 || static_cast<std::size_t>(p) >= d->Values.size() || d->Values[p].empty())
    return std::nullopt;
  const float v = d->Values[static_cast<std::size_t>(p)][0];
  PenValue out;
  if (v == devices::kNoValue) {
    out.noValue = true;
    out.text = kNoValueText;
    return out;
  }
  // The raw value is divided by ten to the power of dec: a raw 1234 with DecimalPoint 2 gives
  // 12.34 and "12.34". The min keeps the index inside kScale.
  static constexpr float kScale[] = {1.0f, 10.0f, 100.0f, 1000.0f};
  const int dec = std::min<int>(pen.DecimalPoint, kMaxDecimalPoint);
  out.x = v / kScale[dec];
  out.text = FormatPenValue(out.x, dec);
  return out;
}

std::string FormatPenValue(float x, int decimals) {
  // As printf's "%.Nf" writes it, but with a point whatever the user's locale says.
  const int dec = std::clamp(decimals, 0, kMaxDecimalPoint);
  char buf[400];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(x), std::chars_format::fixed, dec);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string(kNoValueText);
}

PenAlarm AlarmOf(const MonitorPen& pen, float x, const std::string& none) {
  if (pen.DeviceName == none || !pen.PenEnabled) return PenAlarm::None;
  if (pen.AlarmLowOn && x < pen.AlarmLow) return PenAlarm::Low;
  if (pen.AlarmHighOn && x > pen.AlarmHigh) return PenAlarm::High;
  return PenAlarm::None;
}

AxisRange AutoscaleRange(double min, double max) {
  const double m = (max - min) * 0.1;
  AxisRange r{min - m, max + m};
  // For min 10 and max 20 the range is 9 to 21; for a single value 5 it is 3 to 7.
  if (r.hi == r.lo) r = {r.lo - 2.0, r.hi + 2.0};
  return r;
}

std::optional<AxisRange> FollowNow(const AxisRange& axis, double now) {
  // The negated comparison also returns nothing when now is NaN.
  if (!(now > axis.hi)) return std::nullopt;
  return AxisRange{now - (axis.hi - axis.lo), now};
}

}  // namespace qg::monitor
