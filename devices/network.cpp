/*
 * Keeps the 64-row device network table and turns it into device objects. LeaveCell trims cells
 * and refuses duplicates as they are left. ApplyNetwork creates or updates a device for each
 * accepted row and records the accepted labels, which RefillPenDeviceList offers to pens and
 * WriteNetworkSettings saves. ReadNetworkSettings and WriteNetworkSettings move port, baud,
 * time-out and rows to and from the settings section.
 */
#include "devices/network.h"

#include "devices/device.h"
#include "platform/convert.h"
#include "platform/profile.h"

namespace qg::devices {
namespace {

// Only spaces and tabs are trimmed, and an all-blank text becomes empty.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Any column other than Address and DeviceType maps to the label.
std::string& Cell(NetworkRow& r, NetworkColumn c) {
  switch (c) {
    case NetworkColumn::Address:
      return r.address;
    case NetworkColumn::DeviceType:
      return r.deviceType;
    default:
      return r.label;
  }
}

}  // namespace

const std::vector<std::string>& PortChoices() {
  // Index 0 is no port, so a port's number is its index.
  static const std::vector<std::string> kPorts = {"Nenhum", "COM1", "COM2", "COM3", "COM4"};
  return kPorts;
}

const std::vector<std::string>& BaudChoices() {
  static const std::vector<std::string> kBauds = {"1200", "2400", "4800", "9600", "19200"};
  return kBauds;
}

void NetworkModel::SelectBaud(const std::string& text) {
  for (const auto& b : BaudChoices())
    if (b == text) baud = text;
}

void NetworkModel::SelectPort(long index) {
  // An index the list does not have selects "Nenhum" rather than a port that does not exist.
  portIndex =
      index >= 0 && index < static_cast<long>(PortChoices().size()) ? static_cast<int>(index) : 0;
}

std::optional<std::string> LeaveCell(NetworkModel& model, int row, NetworkColumn column) {
  // The device type column is never checked. Rows are numbered 1..64, as in Row().
  if (row < 1 || row > kNetworkRows || column == NetworkColumn::DeviceType) return std::nullopt;
  std::string& cell = Cell(model.Row(row), column);
  cell = Trimmed(cell);
  if (cell.empty()) return std::nullopt;
  for (int n = 1; n <= kNetworkRows; ++n) {
    if (n == row) continue;
    // Other rows are trimmed only for the comparison. This cell is non-empty here, so an empty row
    // never clashes; on a clash this cell is emptied.
    if (Trimmed(Cell(model.Row(n), column)) == cell) {
      cell.clear();
      return column == NetworkColumn::Label ? "Label já declarado" : "Endereço já declarado";
    }
  }
  return std::nullopt;
}

ApplyResult ApplyNetwork(NetworkModel& model, DeviceList& devices, plugins::PluginHost& host,
                         const std::function<void()>& applied, const std::string& outOfRangeText) {
  // A baud text that is not a number falls back to 9600.
  const long baud = platform::StrToInt(model.baud).value_or(9600);
  ApplyResult result;
  for (int n = 1; n <= kNetworkRows; ++n) {
    NetworkRow& row = model.Row(n);
    // The row's accepted label is cleared first, so a row no longer accepted drops out of the pen
    // lists.
    model.acceptedLabels[n].clear();
    // An address of "0" leaves the row unaccepted, but with label and type present the row is kept
    // as typed.
    const bool accepted =
        !row.label.empty() && !row.address.empty() && row.address != "0" && !row.deviceType.empty();
    if (accepted) {
      const auto address = platform::StrToInt(row.address);
      // Returning here leaves earlier rows applied, keeps the later rows' accepted labels
      // untouched and skips `applied`.
      if (!address) return {false, n, platform::ConversionErrorText(row.address)};
      // The field is 8 bits: an address outside the Modbus range would silently become another.
      // One such row is no reason to lose the devices after it.
      if (*address < 1 || *address > 247) {
        // The first refused row sets failedRow and the leading text. Each later one adds ", "
        // first, giving e.g. "...: A (300), B (-5)".
        if (result.ok) {
          result = {false, n, outOfRangeText};
        } else {
          result.message += ", ";
        }
        result.message += row.label + " (" + row.address + ")";
        continue;
      }
      model.acceptedLabels[n] = row.label;
      DEV_ID id{row.label,
                row.deviceType,
                row.deviceType,
                static_cast<std::uint8_t>(*address),
                static_cast<std::uint8_t>(model.portIndex),
                static_cast<std::uint16_t>(baud)};
      // Devices are matched by label, so a renamed row creates a new device.
      if (CDevice* existing = devices.Find(row.label))
        DeviceList::Update(*existing, id, host);
      else
        devices.Create(id, host);
    } else if (row.label.empty() || row.deviceType.empty()) {
      row = NetworkRow{};
    }
  }
  if (applied) applied();
  return result;
}

PenDeviceChoices RefillPenDeviceList(const std::string& shown,
                                     const std::array<std::string, kNetworkRows + 1>& accepted) {
  PenDeviceChoices c;
  c.items.emplace_back(kNoDevice);
  for (int n = 1; n <= kNetworkRows; ++n)
    if (!accepted[n].empty()) c.items.push_back(accepted[n]);
  // The first entry equal to `shown` wins. With no match, `selected` stays 0, the no-device entry.
  for (std::size_t i = 0; i < c.items.size(); ++i) {
    if (c.items[i] == shown) {
      c.selected = static_cast<int>(i);
      break;
    }
  }
  return c;
}

void ReadNetworkSettings(const platform::ProfileFile& settings, NetworkModel& model,
                         std::int32_t& timeout) {
  // SelectPort maps an out-of-range stored index to 0, and SelectBaud ignores a baud that is not
  // in the list.
  model.SelectPort(settings.GetInt(kSettingsSection, "Port", 0));
  model.SelectBaud(settings.GetString(kSettingsSection, "Baud", "9600"));
  // A time-out that is not a number keeps the one in force.
  if (const auto t = platform::StrToInt(settings.GetString(kSettingsSection, "Timeout", "50")))
    timeout = static_cast<std::int32_t>(*t);
  for (int n = 1; n <= kNetworkRows; ++n) {
    const std::string s = std::to_string(n);
    NetworkRow& row = model.Row(n);
    // Rows are read as stored. acceptedLabels is not read, so it stays as it was until the next
    // apply.
    row.address = settings.GetString(kSettingsSection, "Address" + s, "");
    row.deviceType = settings.GetString(kSettingsSection, "Device" + s, "");
    row.label = settings.GetString(kSettingsSection, "Label" + s, "");
  }
}

void WriteNetworkSettings(platform::ProfileFile& settings, const NetworkModel& model,
                          std::int32_t timeout) {
  settings.SetInt(kSettingsSection, "Port", model.portIndex);
  settings.SetString(kSettingsSection, "Baud", model.baud);
  settings.SetString(kSettingsSection, "Timeout", std::to_string(timeout));
  for (int n = 1; n <= kNetworkRows; ++n) {
    const std::string s = std::to_string(n);
    settings.SetString(kSettingsSection, "Address" + s, model.Row(n).address);
    settings.SetString(kSettingsSection, "Device" + s, model.Row(n).deviceType);
    // Labels come from acceptedLabels, so a row refused or never applied is saved without its
    // label.
    settings.SetString(kSettingsSection, "Label" + s, model.acceptedLabels[n]);
  }
}

}  // namespace qg::devices
