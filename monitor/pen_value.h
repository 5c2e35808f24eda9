#pragma once
// What a monitor's refresh tick makes of a pen's latest reading: the value shown and plotted,
// the alarm it raises, and how the axes follow.
#include <optional>
#include <string>

#include "monitor/monitor_pen.h"

namespace qg::monitor {

inline constexpr int kMaxPoints = 600;
inline constexpr const char* kNoValueText = "????";
inline constexpr const char* kNoPenText = "----";

struct PenValue {
  bool noValue = false;  // a failed poll: plotted at 0, shown as "????"
  float x = 0.0f;        // the engineering value, in single precision as the device holds it
  std::string text;
};

// The pen's current reading, or nothing when the tick skips the pen: no device, a device that
// is not being polled, or a parameter the device does not list (the network changed since).
std::optional<PenValue> ReadPenValue(const MonitorPen& pen);

// x with `decimals` places (3 at most), always with a point.
std::string FormatPenValue(float x, int decimals);

enum class PenAlarm { None, Low, High };

// The alarm of a successful reading x. The low limit wins when both apply; a value equal to a
// limit is not in alarm. A pen without instrument (`none`) or disabled never alarms.
PenAlarm AlarmOf(const MonitorPen& pen, float x, const std::string& none);

struct AxisRange {
  double lo = 0.0, hi = 0.0;
};

// The value axis over values from `min` to `max`: a tenth of the span added at each end, and
// ±2 around a single value.
AxisRange AutoscaleRange(double min, double max);

// The time axis once `now` has passed its end: the same span ending at now. Nothing while the
// axis still reaches past now.
std::optional<AxisRange> FollowNow(const AxisRange& axis, double now);

}  // namespace qg::monitor
