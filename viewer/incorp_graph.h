#pragma once
// Overlay and join of two file graphs: the checks that come before, and the data set made of the
// checked lines of both.
#include <array>
#include <cstdint>
#include <string>

#include "devices/device.h"

namespace qg::viewer {

enum IncorpKind : std::int16_t { kJoin = 1, kOverlay = 2 };

// One source of a request: its data set and which of its lines are checked in its window.
struct IncorpSource {
  const devices::CDevice* data = nullptr;
  std::array<bool, 16> checked{};
};

struct INCORP_GRAPH {
  std::int16_t kind = kOverlay;
  std::string name;
  std::string title;
  IncorpSource first;
  IncorpSource second;
};

// Whether channel k of a source takes part: it has samples and its line is checked.
bool TakesPart(const IncorpSource& source, int k);
int TakingPartCount(const IncorpSource& source);

enum class IncorpCheck { Ok, TooFew, TooMany, NotFileGraph, TooManyLines, Intervals, Overlap };

// The checks in their order; `graphs` is the number of open file graph windows and `activeIsFile`
// whether the active window is one of them. Needs the sources only from the line count on.
IncorpCheck CheckIncorp(std::int16_t kind, int graphs, bool activeIsFile, const IncorpSource& a,
                        const IncorpSource& b);

// The message of a failed check: index into the main window texts 14-20 (overlay) or 21-27
// (join); -1 for Ok.
int IncorpMessageIndex(std::int16_t kind, IncorpCheck check);

// The result data set of a request.
devices::CDevice BuildIncorp(const INCORP_GRAPH& request);

}  // namespace qg::viewer
