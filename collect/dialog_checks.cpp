/*
 * Builds what the collection dialog shows, meaning the device choices and the type of the chosen
 * label, and runs its checks in a fixed order: the device exists, is of the collectable type, the
 * port is open or can be opened, and the device is neither scanning nor in use. Only a passing
 * check returns a device pointer.
 */
#include "collect/dialog_checks.h"

#include <optional>

#include "platform/convert.h"

namespace qg::collect {

std::vector<std::string> DeviceChoices(const devices::NetworkModel& network) {
  std::vector<std::string> items{devices::kNoDevice};
  for (int n = 1; n <= devices::kNetworkRows; ++n)
    if (!network.acceptedLabels[n].empty()) items.push_back(network.acceptedLabels[n]);
  return items;
}

std::string DeviceTypeShown(const devices::NetworkModel& network, const std::string& name) {
  for (int n = 1; n <= devices::kNetworkRows; ++n)
    if (!network.acceptedLabels[n].empty() && network.acceptedLabels[n] == name)
      return network.Row(n).deviceType;
  return {};
}

CheckOutcome CheckCollect(const std::string& name, const devices::NetworkModel& network,
                          devices::DeviceList& devices, serial::LinkAccess& link,
                          const DialogTexts& texts) {
  CheckOutcome out;
  devices::CDevice* device = devices.Find(name);
  if (!device) return {CollectCheck::UnknownDevice, texts.unknownDevice, nullptr};
  if (device->DeviceType != kCollectableType)
    return {CollectCheck::NotCollectable, texts.noCollection, nullptr};
  const auto baud = platform::StrToInt(network.baud);
  // The range limits keep the narrowing casts below exact; a baud that does not parse or falls
  // outside 1..65535 only blocks opening a port that is not open yet.
  const bool settingsOk =
      network.portIndex > 0 && network.portIndex <= 127 && baud && *baud > 0 && *baud <= 65535;
  bool open = false;
  std::optional<serial::PortDenial> denied;
  link.Run([&](serial::Link& l) {
    open = l.DDM_IfDriverExist() ||
           (settingsOk && l.DDM_OpenDriver(static_cast<std::uint8_t>(network.portIndex),
                                           static_cast<std::uint16_t>(*baud)));
    // The denial reason is asked for only after an attempted open; bad settings fall back to the
    // generic message.
    if (!open && settingsOk) denied = l.OpenDenied();
  });
  if (!open)
    return {CollectCheck::PortUnavailable,
            denied ? texts.portDenied.Text(network.portIndex, *denied) : texts.portUnavailable,
            nullptr};
  // This is tested after the port is opened, so an in-use device still leaves the port open.
  if (device->Scanning || device->UseCount > 0) return {CollectCheck::InUse, texts.inUse, nullptr};
  out.device = device;
  return out;
}

}  // namespace qg::collect
