#include "devices/port_assignment.h"

#include <unistd.h>

#include <cerrno>

#include "platform/profile.h"
#include "platform/serial_port.h"

namespace qg::devices {

namespace {
constexpr const char* kPortsSection = "Ports";
}  // namespace

std::vector<PortChoice> PresentPortChoices(const std::filesystem::path& devRoot,
                                           const std::filesystem::path& sysRoot) {
  std::vector<PortChoice> out;
  for (auto& device : platform::ListSerialDevices(devRoot, sysRoot)) {
    PortChoice choice;
    // Only a refusal for permission is worth a word here; a device busy or gone says so when
    // it is opened.
    choice.permitted = ::access(device.path.c_str(), R_OK | W_OK) == 0 || errno != EACCES;
    if (!choice.permitted) choice.group = platform::DeviceGroup(device.path);
    choice.device = std::move(device);
    out.push_back(std::move(choice));
  }
  return out;
}

PortAssignment PortAssignment::Read(const platform::ProfileFile& settings) {
  PortAssignment a;
  const auto map = platform::PortMap::FromProfile(settings);
  for (int n = 1; n <= kAssignablePorts; ++n) {
    const std::string path = map.PathOf(n);
    // A key that names the default device is the same as no key.
    if (path != DefaultPortPath(n)) a.paths[static_cast<std::size_t>(n - 1)] = path;
  }
  return a;
}

void PortAssignment::Write(platform::ProfileFile& settings) const {
  for (int n = 1; n <= kAssignablePorts; ++n) {
    const std::string key = "COM" + std::to_string(n);
    // Every spelling of the key goes (the names are compared without case), so that the one
    // written is the one read.
    for (const auto& existing : settings.Keys(kPortsSection)) {
      int number = 0;
      if (platform::ParseComName(existing, number) && number == n)
        settings.RemoveKey(kPortsSection, existing);
    }
    const std::string& path = paths[static_cast<std::size_t>(n - 1)];
    if (!path.empty() && path != DefaultPortPath(n)) settings.SetString(kPortsSection, key, path);
  }
}

std::string DefaultPortPath(int number) { return platform::PortMap().PathOf(number); }

}  // namespace qg::devices
