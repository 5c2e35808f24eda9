#pragma once
// The zoom range dialog's rules without its window: the texts of its fields, the spin steps,
// the conversion of what was typed and the order in which an axis takes a new range.
#include <optional>
#include <string>

#include "platform/datetime.h"
#include "viewer/graph_plot.h"

namespace qg::viewer {

// "dd/mm/yyyy" and "hh:nn:ss" of a date-time (30/12/1899 00:00:00 for one out of range).
std::string RangeDateText(platform::DateTime dt);
std::string RangeTimeText(platform::DateTime dt);

// A limit in general format with `digits` significant digits, after reduction to single
// precision: 5 for file graphs, 15 for monitor windows.
std::string RangeLimitText(double value, int digits = 5);

// What was typed, as the dialog converts it; nothing when it does not convert. Blanks and the
// mask's "_" around the digits are allowed; a date is day/month/year, a time hours:minutes and
// optional seconds.
std::optional<platform::DateTime> ParseRangeDate(const std::string& text);
std::optional<platform::DateTime> ParseRangeTime(const std::string& text);
std::optional<double> ParseRangeLimit(const std::string& text);

// The spin buttons: the field's text one step on (+1) or back (-1); nothing when the field does
// not convert. A time stays within its day: 23:59:59 and one second is 00:00:00.
std::optional<std::string> SpinDate(const std::string& text, int step);
std::optional<std::string> SpinTime(const std::string& text, int step);
std::optional<std::string> SpinLimit(const std::string& text, int step);

// The fields as typed.
struct RangeFields {
  std::string initialDate, initialTime, finalDate, finalTime, low, high;
};

// The converted ranges; which field failed otherwise.
struct RangeRequest {
  Span time;
  Span values;
};
enum class RangeField { None, InitialDate, InitialTime, FinalDate, FinalTime, Low, High };
struct RangeParse {
  std::optional<RangeRequest> request;
  RangeField failed = RangeField::None;
  std::string failedText;
  bool inverted = false;  // converted, but a span ends before it starts
};
RangeParse ParseRange(const RangeFields& fields);

// An axis never holds a minimum above its maximum, so a new range entirely above the current one
// is set maximum first.
inline bool MaximumFirst(double currentMaximum, double newMinimum) {
  return currentMaximum < newMinimum;
}

}  // namespace qg::viewer
