#pragma once
// One monitor window's configuration: its title, eight pens and its recorder.
#include <array>
#include <cstdint>
#include <string>

#include "monitor/monitor_pen.h"

namespace qg::history {
class CHistory;
}

namespace qg::monitor {

// Ticks after an apply during which the value axis follows the values.
inline constexpr std::int8_t kAutoscaleTicks = 5;

struct MonitorConfig {
  std::string TitleGraph;
  std::array<MonitorPen, kPens> Pens{};
  history::CHistory* recorder = nullptr;  // owned by the window, through the history list
  std::int8_t AutoscaleTicks = 0;

  // A new window's configuration: every pen on `none`, default colours, nothing counted.
  static MonitorConfig Initial(const std::string& none);
};

// The use counts of an apply: a window that counts for the first time takes one use per pen
// with an active trace; later applies first give back each counted pen's use of the device it
// counted, then count again. `active[k]` says whether pen k's trace is active.
void CountUses(MonitorConfig& config, const std::array<bool, kPens>& active);

// Closing a window gives back the use each counted pen holds. Answers false when a counted
// device has no type (or the type `none`): the window reports that as an error of its own.
bool ReleaseUses(MonitorConfig& config, const std::string& none);

}  // namespace qg::monitor
