#pragma once
// The serial devices present on this computer, for choosing what COM1..COM4 stand for.
#include <filesystem>
#include <string>
#include <vector>

namespace qg::platform {

struct SerialDevice {
  std::string path;    // what goes into [Ports]: /dev/serial/by-id/... or /dev/ttyUSB0
  std::string kernel;  // the kernel's name of the device the path reaches: "ttyUSB0"
};

// In order: the stable names of /dev/serial/by-id (they survive re-plugging), then ttyUSB*,
// ttyACM* and ttyS* in number order, leaving out a node already reached by a stable name.
// A ttyS node is listed only when `sysRoot`/class/tty/<name>/type does not say "0" (the kernel
// creates ttyS0..31 whether or not a UART answers there). The roots are parameters so that a
// fake tree stands in for /dev and /sys in tests.
std::vector<SerialDevice> ListSerialDevices(const std::filesystem::path& devRoot = "/dev",
                                            const std::filesystem::path& sysRoot = "/sys");

// The name of the group that owns `path` ("dialout" for serial devices on Debian); the number
// when the group has no name; empty when the file cannot be examined.
std::string DeviceGroup(const std::filesystem::path& path);

// Why a device refused us for lack of permission, naming the group whose members may use it.
std::string PermissionRefusal(const std::filesystem::path& path);

}  // namespace qg::platform
