/*
 * Pure helpers for a file graph window that turn a data set's samples into axis spans, format the
 * foot, cursor and value texts, and step the zoom. None keeps state: RunningRange feeds
 * LeftAxisSpan, and WholeSecond gives the shared rounding of date-times to the whole second.
 */
#include "viewer/graph_plot.h"

#include <cmath>
#include <cstdio>

#include "history/history_file.h"

namespace qg::viewer {

std::uint32_t ChannelColor(int k) {
  static constexpr std::uint32_t kColors[kGraphChannels] = {
      0xFF0000, 0x0000FF, 0x00FF00, 0xFFFF00, 0x00FFFF, 0xFF8000, 0xFF00FF, 0x008080,
      0xFF0000, 0xFF0000, 0xFFFFFF, 0x804040, 0x000000, 0x0080FF, 0x8000FF, 0x808000};
  // Any k outside 0 to 15 gets 0x000000 instead of indexing past the table.
  return k >= 0 && k < kGraphChannels ? kColors[k] : 0x000000;
}

Span RunningRange(const devices::CDevice& data) {
  Span s{9999.0, -1999.0};
  for (int k = 0; k < kGraphChannels && static_cast<std::size_t>(k) < data.Values.size(); ++k) {
    const auto& v = data.Values[k];
    // Counts may claim more samples than the vector holds, so the smaller of the two bounds the
    // scan.
    const std::size_t n = std::min<std::size_t>(v.size(), data.Counts[k]);
    for (std::size_t i = 0; i < n; ++i) {
      const float x = v[i];
      if (x == devices::kNoValue || !std::isfinite(x)) continue;
      if (x < s.lo) s.lo = x;
      if (x > s.hi) s.hi = x;
    }
  }
  return s;
}

Span LeftAxisSpan(Span running) {
  // A running span of 10 to 20 gives a margin of 1 and the axis 9 to 21. A flat 5 to 5 has no
  // margin and falls to the widening below, giving 3 to 7.
  const double margin = (running.hi - running.lo) * 0.1;
  Span s{running.lo - margin, running.hi + margin};
  if (s.lo == s.hi) {
    s.hi += 2.0;
    s.lo -= 2.0;
  }
  return s;
}

std::string FootText(const devices::CDevice& data, const FileTexts& texts) {
  return texts.firstAcquisition + ": " + history::SafeDateTimeText(data.FirstAcquisition) + "   " +
         texts.lastAcquisition + ": " + history::SafeDateTimeText(data.LastAcquisition);
}

double WholeSecond(double dt) {
  // Date-times out of range are returned unchanged rather than cut.
  if (!history::DateTimeInRange(dt)) return dt;
  const double day = std::floor(dt);
  // To the millisecond first, as the decoder rounds, so that 10:00:00 stored a hair short of
  // itself stays in its own second.
  const long long ms = std::llround((dt - day) * 86400000.0);
  // Integer division drops the milliseconds: 36000999 ms into the day gives 36000 s, so the result
  // is the day plus 36000/86400.
  return day + static_cast<double>(ms / 1000) / 86400.0;
}

std::string FormatValue(double value, int decimalPoint) {
  char buf[64];
  // The decimals are clamped to 0..3, so 12.3456 with position 5 prints "12.346" and with a
  // negative position prints "12".
  const int d = decimalPoint < 0 ? 0 : (decimalPoint > 3 ? 3 : decimalPoint);
  std::snprintf(buf, sizeof buf, "%.*f", d, value);
  return buf;
}

std::string CursorDateText(double x, platform::DateTime baseInterval, const FileTexts& texts) {
  if (x == 0.0) return texts.date + ": ???";
  // Intervals of whole seconds use the standard date-time text. Only other intervals add tenths,
  // and a millisecond of 250 shows as ".2".
  if (history::SafeDecode(baseInterval).millisecond == 0)
    return texts.date + ": " + history::SafeDateTimeText(x);
  const auto f = history::SafeDecode(x);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d:%02d.%d", f.day, f.month, f.year, f.hour,
                f.minute, f.second, f.millisecond / 100);
  return texts.date + ": " + buf;
}

Span ZoomedIn(Span s) {
  const double r = s.hi - s.lo;
  // With a span of 0 to 100, a step in gives 10 to 90, and a step out from 10 to 90 gives 2 to 98,
  // so in and out steps do not undo each other.
  return {s.lo + r * 0.1, s.hi - r * 0.1};
}

Span ZoomedOut(Span s) {
  const double r = s.hi - s.lo;
  return {s.lo - r * 0.1, s.hi + r * 0.1};
}

Span WholeValueSpan(Span values) {
  const double r = values.hi - values.lo;
  // A zero-width span would give a flat axis, so it widens by 2 either way instead of by 10 %.
  if (r == 0.0) return {values.lo - 2.0, values.hi + 2.0};
  return {values.lo - r * 0.1, values.hi + r * 0.1};
}

std::string CollectionCaption(const std::string& title, int number, const FileTexts& texts) {
  if (!title.empty()) return title;
  // The text carries its own trailing blank; one blank before the number, not two.
  std::string caption = texts.collection;
  while (!caption.empty() && caption.back() == ' ') caption.pop_back();
  // A text of "Coleta " with number 3 gives "Coleta 3".
  return caption + " " + std::to_string(number);
}

}  // namespace qg::viewer
