#include "monitor/monitor_config.h"

#include "devices/device.h"

namespace qg::monitor {

Rgb DefaultPenColour(int pen) {
  static constexpr Rgb kColours[kPens] = {0xFF0000, 0x0000FF, 0x008000, 0xFFFF00,
                                          0xFF8000, 0x808080, 0xFF00FF, 0x00FFFF};
  return pen >= 0 && pen < kPens ? kColours[pen] : 0;
}

MonitorConfig MonitorConfig::Initial(const std::string& none) {
  MonitorConfig c;
  for (int k = 0; k < kPens; ++k) {
    MonitorPen& p = c.Pens[static_cast<std::size_t>(k)];
    p.DeviceName = none;
    p.ParamName = none;
    p.Colour = DefaultPenColour(k);
  }
  return c;
}

void CountUses(MonitorConfig& config, const std::array<bool, kPens>& active) {
  bool anyCounted = false;
  for (const MonitorPen& p : config.Pens) anyCounted = anyCounted || p.Counted;
  for (int k = 0; k < kPens; ++k) {
    MonitorPen& p = config.Pens[static_cast<std::size_t>(k)];
    if (anyCounted && p.Counted && p.CountedDevice && p.CountedDevice->UseCount > 0)
      --p.CountedDevice->UseCount;
    // A pen counts only when it has a device to count on.
    p.Counted = active[static_cast<std::size_t>(k)] && p.Device != nullptr;
    if (p.Counted) ++p.Device->UseCount;
    p.CountedDevice = p.Device;
  }
}

bool ReleaseUses(MonitorConfig& config, const std::string& none) {
  bool ok = true;
  for (MonitorPen& p : config.Pens) {
    // The use given back is the one taken: an apply stopped half way may have moved the pen to
    // another device without counting it there.
    if (!p.Counted || !p.CountedDevice) continue;
    const std::string type = devices::DeviceTypeOf(p.CountedDevice);
    if (type.empty() || type == none) {
      ok = false;
    } else if (p.CountedDevice->UseCount > 0) {
      --p.CountedDevice->UseCount;
    }
    p.Counted = false;
    p.CountedDevice = nullptr;
  }
  return ok;
}

}  // namespace qg::monitor
