#pragma once
// What the list window shows of a data set without its window: which samples a sheet lists, the
// text of each cell, and the information panel.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "devices/device.h"
#include "viewer/viewer_texts.h"

namespace qg::viewer {

// Sheet columns: 1 hidden (the graph's caption in row 1), 2 date, 3 time, then three per channel.
inline constexpr int kListColumns = 3 + 3 * 16;
inline constexpr int kDateColumn = 2;
inline constexpr int kTimeColumn = 3;
inline constexpr int ValueColumn(int k) { return 4 + 3 * k; }  // k from 0

// The first channel with the most samples.
int ReferenceChannel(const devices::CDevice& data);

// The graph's bottom axis as the list sees it.
struct AxisView {
  double minimum = 0.0, maximum = 0.0;          // the axis
  double dataMinimum = 0.0, dataMaximum = 0.0;  // smallest and largest X of the lines
  std::array<bool, 16> visibleActive{};         // lines shown and checked
};

struct Listing {
  std::size_t first = 0;  // sample index of row 1
  std::size_t count = 0;  // rows
  // Set when the listing follows a zoom: the message to show first.
  std::optional<std::string> message;
};

// Every sample of the reference channel; or, when the axis is zoomed at both ends, the samples
// from the one at the axis minimum's second up to the one before the axis maximum's second.
Listing ListingOf(const devices::CDevice& data, const std::optional<AxisView>& axis,
                  const ListTexts& texts = {});

// Row cells of sample i: date, time, and per channel the value ("" without values, "????" for
// the no-value marker).
std::string DateCell(const devices::CDevice& data, int ref, std::size_t i);
std::string TimeCell(const devices::CDevice& data, int ref, std::size_t i);
std::string ValueCell(const devices::CDevice& data, int k, std::size_t i);

// The range of a sensor input type (0 to 17) in its raw encoding, for °C or °F; nothing for
// types that take their limits from the data set.
struct RawRange {
  int low = 0, high = 0;
};
std::optional<RawRange> InputTypeRange(int type, bool fahrenheit);

// The base interval as the panel writes it, without "seg": "1h02min03.4", "2min03.0", "5.0", "0.5".
std::string BaseIntervalText(platform::DateTime interval);

// The information panel, one string with "\n" between lines. `typeName` gives the input type
// name of the data set's source type.
using TypeNameFn = std::function<std::string(int inputType)>;
std::string InfoText(const devices::CDevice& data, const std::string& caption,
                     const TypeNameFn& typeName, const ListTexts& texts = {});

// The sheet name of a window caption: what follows its last slash or backslash.
std::string SheetNameOf(const std::string& caption);

}  // namespace qg::viewer
