/*
 * Computes what the list window shows of a data set: which samples go into the sheet, the text of
 * each cell, and the information panel. The reference channel, the one with the most samples,
 * gives the row count and the date and time cells. ListingOf narrows the rows to the samples under
 * a zoomed graph axis by matching whole seconds through WholeSecond. InfoText builds the panel
 * from the data set's header fields and per-channel settings, with input type names supplied by
 * the caller.
 */
#include "viewer/list_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "history/history_file.h"
#include "viewer/graph_plot.h"

namespace qg::viewer {
namespace {

std::size_t SampleCount(const devices::CDevice& data, int k) {
  if (k < 0 || static_cast<std::size_t>(k) >= data.Values.size()) return 0;
  // Both bounds are needed: Counts may exceed the values actually held, and channels out of range
  // count zero.
  return std::min<std::size_t>(data.Counts[k], data.Values[k].size());
}

std::size_t TimeCount(const devices::CDevice& data, int k) {
  if (k < 0 || static_cast<std::size_t>(k) >= data.Times.size()) return 0;
  return std::min<std::size_t>(data.Counts[k], data.Times[k].size());
}

// The first sample, in channel order among the lines given, whose second is `second`.
std::size_t FindSecond(const devices::CDevice& data, const std::array<bool, 16>& channels,
                       double second) {
  for (int k = 0; k < 16; ++k) {
    if (!channels[k]) continue;
    const std::size_t n = TimeCount(data, k);
    const auto& t = data.Times[k];
    for (std::size_t i = 0; i < n; ++i)
      if (WholeSecond(t[i]) == second) return i;
  }
  // When no line has that second, the result is 0, the first sample.
  return 0;
}

// Pads to `width` characters (not bytes: tags may hold accented letters).
std::string PadRight(const std::string& utf8, std::size_t width) {
  std::size_t chars = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++chars;
  return chars >= width ? utf8 : utf8 + std::string(width - chars, ' ');
}

}  // namespace

int ReferenceChannel(const devices::CDevice& data) {
  int ref = 0;
  for (int k = 1; k < 16; ++k)
    if (data.Counts[k] > data.Counts[ref]) ref = k;
  return ref;
}

Listing ListingOf(const devices::CDevice& data, const std::optional<AxisView>& axis,
                  const ListTexts& texts) {
  const int ref = ReferenceChannel(data);
  const std::size_t n = std::min(TimeCount(data, ref), static_cast<std::size_t>(data.Counts[ref]));
  Listing all{0, n, std::nullopt};
  // Without an axis, or when either end still sits on the data's own extreme, every sample is
  // listed.
  if (!axis || axis->minimum == axis->dataMinimum || axis->maximum == axis->dataMaximum) return all;
  const std::size_t a = FindSecond(data, axis->visibleActive, WholeSecond(axis->minimum));
  const std::size_t b = FindSecond(data, axis->visibleActive, WholeSecond(axis->maximum));
  const long long span = static_cast<long long>(b) - static_cast<long long>(a) + 1;
  // A zoom that covers all the samples or more, or whose start lies past them, falls back to the
  // full listing.
  if (span >= static_cast<long long>(n) || a >= n) return all;
  Listing zoomed{a, n - a, std::nullopt};
  // With a at 10 and b at 25 of 100 samples, 15 rows are listed from sample 10, together with the
  // message. If b is not past a, every sample from a onward is listed, with no message.
  if (b > a) {
    zoomed.count = std::min(b - a, n - a);
    const auto f = history::SafeDecode(axis->minimum);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d:%02d.%d", f.day, f.month, f.year,
                  f.hour, f.minute, f.second, f.millisecond / 100);
    zoomed.message = texts.firstAcquisition + ": " + buf;
  }
  return zoomed;
}

std::string DateCell(const devices::CDevice& data, int ref, std::size_t i) {
  if (i >= TimeCount(data, ref)) return {};
  const auto f = history::SafeDecode(data.Times[ref][i]);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", f.day, f.month, f.year);
  return buf;
}

std::string TimeCell(const devices::CDevice& data, int ref, std::size_t i) {
  if (i >= TimeCount(data, ref)) return {};
  const auto f = history::SafeDecode(data.Times[ref][i]);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%01d", f.hour, f.minute, f.second,
                f.millisecond / 100);
  return buf;
}

std::string ValueCell(const devices::CDevice& data, int k, std::size_t i) {
  if (i >= SampleCount(data, k)) return {};
  const float v = data.Values[k][i];
  if (v == devices::kNoValue) return "????";
  return FormatValue(v, data.DecimalPoint[k]);
}

std::optional<RawRange> InputTypeRange(int type, bool fahrenheit) {
  static constexpr RawRange kCelsius[9] = {{-110, 760}, {-150, 1370}, {-160, 400},
                                           {-90, 720},  {-150, 1300}, {0, 1760},
                                           {0, 1760},   {100, 1820},  {-2000, 5300}};
  static constexpr RawRange kFahrenheit[9] = {{-166, 1400}, {-238, 2498}, {-256, 752},
                                              {-130, 1328}, {-238, 2372}, {32, 3200},
                                              {32, 3200},   {212, 3308},  {-3280, 9860}};
  // Types 9 to 17 reuse the entries of types 0 to 8 through the modulo.
  if (type < 0 || type > 17) return std::nullopt;
  return fahrenheit ? kFahrenheit[type % 9] : kCelsius[type % 9];
}

std::string BaseIntervalText(platform::DateTime interval) {
  const auto t = history::SafeDecode(interval);
  const int tenths = t.millisecond / 100;
  char buf[64];
  // Tenths are cut, not rounded: 1.99 s shows as "1.9".
  if (t.hour != 0)
    std::snprintf(buf, sizeof buf, "%dh%02dmin%02d.%01d", t.hour, t.minute, t.second, tenths);
  else if (t.minute != 0)
    std::snprintf(buf, sizeof buf, "%dmin%02d.%01d", t.minute, t.second, tenths);
  else if (t.second != 0)
    std::snprintf(buf, sizeof buf, "%d.%01d", t.second, tenths);
  else
    std::snprintf(buf, sizeof buf, "0.%01d", tenths);
  return buf;
}

std::string InfoText(const devices::CDevice& data, const std::string& caption,
                     const TypeNameFn& typeName, const ListTexts& texts) {
  std::string out;
  const auto line = [&](const std::string& s) { out += s + "\n"; };
  std::uint32_t largest = 0;
  // The sample-count line shows the largest count of any channel, not a sum.
  for (int k = 0; k < 16; ++k) largest = std::max(largest, data.Counts[k]);
  char buf[160];
  line(texts.title + ": " + data.Title);
  line(texts.fileName + ":    " + caption);
  line(texts.firstAcquisition + ": " + history::SafeDateTimeText(data.FirstAcquisition));
  line(texts.lastAcquisition + ":   " + history::SafeDateTimeText(data.LastAcquisition));
  line(texts.baseIntervalCount + ":       " + std::to_string(largest));
  line(texts.baseInterval + ": " + BaseIntervalText(data.BaseInterval) + texts.seconds);
  line(texts.serialNumber + ":    " + data.SerialNumber);
  // The version is stored multiplied by 100, so 123 prints "V1.23".
  std::snprintf(buf, sizeof buf, ": V%1d.%02d", data.FirmwareVersion / 100,
                data.FirmwareVersion % 100);
  line(texts.firmwareVersion + buf);
  line(" ");
  line(texts.tableHeader);
  line(kListDashLine);
  for (int k = 0; k < 16; ++k) {
    const int dp = std::min<int>(data.DecimalPoint[k], 3);
    const int type = data.InputType[k];
    double low = data.LowLimit[k], high = data.HighLimit[k];
    // A known input type replaces the stored limits with its fixed raw range for the channel's
    // temperature unit.
    if (const auto r = InputTypeRange(type, data.TempUnitF[k] != 0)) {
      low = r->low;
      high = r->high;
    }
    // Limits are raw integers scaled by the decimals: 1370 with one decimal prints 137.0.
    const double scale = std::pow(10.0, dp);
    // Channels without samples, or a missing name function, get a blank type name.
    const std::string name = data.Counts[k] > 0 && typeName ? typeName(type) : " ";
    std::snprintf(buf, sizeof buf, "%2d   ", k + 1);
    std::string row = buf;
    row += PadRight(name, 16) + " " + PadRight(data.Tags[k], 8) + " " + PadRight(data.Units[k], 8);
    std::snprintf(buf, sizeof buf, "   %3d    %7.*f    %7.*f", data.Multiplier[k], dp, low / scale,
                  dp, high / scale);
    row += buf;
    out += row;
    // The last of the 16 rows gets no trailing newline.
    if (k < 15) out += "\n";
  }
  return out;
}

std::string SheetNameOf(const std::string& caption) {
  const auto pos = caption.find_last_of("/\\");
  // "C:\dir/file.hst" gives "file.hst"; a caption without separators is returned whole.
  return pos == std::string::npos ? caption : caption.substr(pos + 1);
}

}  // namespace qg::viewer
