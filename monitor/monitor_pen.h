#pragma once
// One pen of a monitor: the instrument and parameter it follows, how it is labelled, scaled and
// drawn, its alarm limits and the use of its device it holds.
#include <cstdint>
#include <string>

namespace qg::devices {
class CDevice;
}

namespace qg::monitor {

inline constexpr int kPens = 8;
inline constexpr std::size_t kTagMax = 8;
inline constexpr std::size_t kUnitMax = 8;
inline constexpr std::size_t kTitleMax = 16;
inline constexpr int kMaxDecimalPoint = 3;

// Colours are 0xRRGGBB.
using Rgb = std::uint32_t;

struct MonitorPen {
  std::string DeviceName;
  std::string ParamName;
  std::string Tag;
  std::string Unit;
  std::uint8_t DecimalPoint = 0;
  devices::CDevice* Device = nullptr;
  bool PenEnabled = false;
  bool AlarmLowOn = false;
  bool AlarmHighOn = false;
  float AlarmLow = 0.0f;
  float AlarmHigh = 0.0f;
  Rgb Colour = 0;
  bool Sound = false;
  bool Counted = false;
  devices::CDevice* CountedDevice = nullptr;
};

// The series colours of pens 1 to 8: red, blue, green, yellow, orange, grey, fuchsia, aqua.
Rgb DefaultPenColour(int pen);

}  // namespace qg::monitor
