#pragma once
// Which serial device each of COM1..COM4 stands for, as the [Ports] section of the settings
// holds it, and the devices present that the user may choose from.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/serial_devices.h"

namespace qg::platform {
class ProfileFile;
}

namespace qg::devices {

inline constexpr int kAssignablePorts = 4;  // COM1..COM4, the ports the programs offer

// A device the user may give to a port, and whether this user may open it.
struct PortChoice {
  platform::SerialDevice device;
  bool permitted = true;
  std::string group;  // the group that owns it, to name when it is not permitted
};

// The devices present (stable names first), each with what the user's rights allow.
std::vector<PortChoice> PresentPortChoices(const std::filesystem::path& devRoot = "/dev",
                                           const std::filesystem::path& sysRoot = "/sys");

struct PortAssignment {
  // The device path of COMn at index n-1; empty: the port's default device.
  std::array<std::string, kAssignablePorts> paths{};

  // COM1..COM4 from the [Ports] section; the first key of a port wins, as everywhere.
  static PortAssignment Read(const platform::ProfileFile& settings);
  // Writes COMn=path for an assigned port and removes the key of a port left at its default;
  // keys of other ports (COM5 and up, written by hand) stay as they are.
  void Write(platform::ProfileFile& settings) const;
};

// The device a port uses when nothing is assigned to it: /dev/ttyS(n-1).
std::string DefaultPortPath(int number);

}  // namespace qg::devices
