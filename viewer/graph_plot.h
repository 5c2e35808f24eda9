#pragma once
// What a file graph window computes from its data set before it draws: the value span of its
// left axis, the foot text, the colours of the lines, the cursor readout and the zoom steps.
#include <cstdint>
#include <string>

#include "devices/device.h"
#include "viewer/viewer_texts.h"

namespace qg::viewer {

inline constexpr int kGraphChannels = 16;

struct Span {
  double lo = 0.0;
  double hi = 0.0;
  bool operator==(const Span&) const = default;
};

// The line colour of channel k (0-based) as 0xRRGGBB.
std::uint32_t ChannelColor(int k);

// Smallest and largest value of every channel, leaving out the no-value marker. The search
// starts from 9999 and -1999, so a value above 9999 or below -1999 never moves the span (a data
// set whose values all lie above 9999 keeps 9999 as its smallest value).
Span RunningRange(const devices::CDevice& data);

// The left axis for a running span: 10 % of margin on both sides, or 2 either side of a flat line.
Span LeftAxisSpan(Span running);

// "1ª aq.: <first>   Última aq.: <last>".
std::string FootText(const devices::CDevice& data, const FileTexts& texts = {});

// A date-time cut to its whole second. The lines' points and the cursor both go through this, so
// an exact comparison of the two finds the samples of the cursor's second.
double WholeSecond(double dt);

// A channel value with 0 to 3 decimals (3 for any larger position).
std::string FormatValue(double value, int decimalPoint);

// "Data: ..." for the cursor at date-time x; "Data: ???" at 0. With a base interval that has
// milliseconds the tenths of a second are shown.
std::string CursorDateText(double x, platform::DateTime baseInterval, const FileTexts& texts = {});

// One step of the zoom commands: 10 % of the span off (in) or on (out) at both ends.
Span ZoomedIn(Span s);
Span ZoomedOut(Span s);

// The whole-graph value span over the active lines' smallest and largest Y.
Span WholeValueSpan(Span values);

// The caption of a collection's window: its title, or "Coleta N" when the title is empty.
std::string CollectionCaption(const std::string& title, int number, const FileTexts& texts = {});

}  // namespace qg::viewer
