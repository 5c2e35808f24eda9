/*
 * Converts between chart values and the zoom dialog's field texts: date-times to dd/mm/yyyy and
 * hh:mm:ss, limits to general format, and typed text back again, allowing blanks and the masks'
 * "_" around the digits. The spin helpers parse a field, step it and format it again. ParseRange
 * converts the six fields in order, stops at the first that fails and records which one it was,
 * then joins each date with its time and flags a span whose end lies before its start.
 */
#include "viewer/zoom_range.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "history/history_file.h"

namespace qg::viewer {
namespace {

// Strips spaces and "_" at both ends only; inner ones stay, so "1_2" does not convert as a number
// part.
std::string Trimmed(const std::string& text) {
  std::size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '_')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '_')) --b;
  return text.substr(a, b - a);
}

// Numbers separated by `sep`; blanks and "_" around each are allowed, nothing else.
std::optional<std::vector<int>> Parts(const std::string& text, char sep) {
  // Each part must hold 1 to 4 digits and nothing else, so no signs and no empty parts:
  // "_5/03/2024" gives {5, 3, 2024}, while "12//2024" fails. Four digits keep each value at or
  // below 9999.
  std::vector<int> out;
  std::string t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = t.find(sep, start);
    // When no separator follows, the length passed is npos, which takes the rest of the text.
    const std::string part = Trimmed(t.substr(start, end == std::string::npos ? end : end - start));
    if (part.empty() || part.size() > 4) return std::nullopt;
    int v = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    out.push_back(v);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::string RangeDateText(platform::DateTime dt) {
  const auto f = history::SafeDecode(dt);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", f.day, f.month, f.year);
  return buf;
}

std::string RangeTimeText(platform::DateTime dt) {
  const auto f = history::SafeDecode(dt);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", f.hour, f.minute, f.second);
  return buf;
}

std::string RangeLimitText(double value, int digits) {
  char buf[64];
  // The value goes through float before printing: 0.1 becomes "0.1" with 5 digits but
  // "0.100000001490116" with 15.
  std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(static_cast<float>(value)));
  return buf;
}

std::optional<platform::DateTime> ParseRangeDate(const std::string& text) {
  const auto p = Parts(text, '/');
  // Exactly three parts: day, month, year.
  if (!p || p->size() != 3) return std::nullopt;
  int year = (*p)[2];
  // A two-digit year, as the toolkit takes it: within the century around now.
  if (Trimmed(text).size() <= 8 && year < 100) year += year < 50 ? 2000 : 1900;
  return platform::EncodeDate(year, (*p)[1], (*p)[0]);
}

std::optional<platform::DateTime> ParseRangeTime(const std::string& text) {
  const auto p = Parts(text, ':');
  // Two or three parts; missing seconds count as 0.
  if (!p || p->size() < 2 || p->size() > 3) return std::nullopt;
  return platform::EncodeTime((*p)[0], (*p)[1], p->size() == 3 ? (*p)[2] : 0);
}

std::optional<double> ParseRangeLimit(const std::string& text) {
  const std::string t = Trimmed(text);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The whole trimmed text must be consumed, so "12abc" fails; "inf" and "nan" parse in strtod but
  // are refused as not finite.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::string> SpinDate(const std::string& text, int step) {
  const auto d = ParseRangeDate(text);
  if (!d) return std::nullopt;
  // Date-times count in days, so a step of 1 moves one day.
  const double next = *d + step;
  // A date stepped out of the supported range keeps the old text, which is a success with no
  // change and no message.
  if (!history::DateTimeInRange(next)) return text;
  return RangeDateText(next);
}

std::optional<std::string> SpinTime(const std::string& text, int step) {
  const auto t = ParseRangeTime(text);
  if (!t) return std::nullopt;
  // The time is rounded to whole seconds, stepped by one second and wrapped into the day: 00:00:00
  // minus one gives -1, which becomes 86399 and 23:59:59.
  long long s = std::llround(*t * 86400.0) + step;
  s = ((s % 86400) + 86400) % 86400;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return std::string(buf);
}

std::optional<std::string> SpinLimit(const std::string& text, int step) {
  const auto v = ParseRangeLimit(text);
  if (!v) return std::nullopt;
  // A limit moves by 1 in its own units and is always formatted with 5 significant digits.
  return RangeLimitText(*v + step, 5);
}

RangeParse ParseRange(const RangeFields& f) {
  RangeParse out;
  // Records the failing field and its raw text and returns a copy of out with no request.
  const auto fail = [&](RangeField field, const std::string& text) {
    out.failed = field;
    out.failedText = text;
    return out;
  };
  const auto d0 = ParseRangeDate(f.initialDate);
  if (!d0) return fail(RangeField::InitialDate, f.initialDate);
  const auto t0 = ParseRangeTime(f.initialTime);
  if (!t0) return fail(RangeField::InitialTime, f.initialTime);
  const auto d1 = ParseRangeDate(f.finalDate);
  if (!d1) return fail(RangeField::FinalDate, f.finalDate);
  const auto t1 = ParseRangeTime(f.finalTime);
  if (!t1) return fail(RangeField::FinalTime, f.finalTime);
  const auto lo = ParseRangeLimit(f.low);
  if (!lo) return fail(RangeField::Low, f.low);
  const auto hi = ParseRangeLimit(f.high);
  if (!hi) return fail(RangeField::High, f.high);
  // Days before 30/12/1899 count backwards while their time of day still counts forwards.
  const auto join = [](double date, double time) { return date < 0 ? date - time : date + time; };
  RangeRequest r{{join(*d0, *t0), join(*d1, *t1)}, {*lo, *hi}};
  // Equal ends are accepted; drawScale widens them when the chart draws.
  if (r.time.hi < r.time.lo || r.values.hi < r.values.lo) {
    out.inverted = true;
    return out;
  }
  out.request = r;
  return out;
}

}  // namespace qg::viewer
