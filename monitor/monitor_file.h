#pragma once
// Monitor files (.mon): a whole monitoring set-up in the profile file format, the serial port
// and device network in "Comm Config", each monitor window in "Graph " and its number.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/network.h"
#include "monitor/monitor_pen.h"

namespace qg::monitor {

class ConfMonitor;
struct MonitorConfig;

inline constexpr const char* kCommSection = "Comm Config";
inline constexpr const char* kGraphSectionPrefix = "Graph ";
inline constexpr int kMaxMonitors = 8;
// Values longer than this are cut when read: far above what the writer makes of the longest
// names the network allows, and small enough that nothing downstream holds an absurd text.
inline constexpr std::size_t kMaxValueLength = 4096;

// A value split at "|"; empty fields are skipped, so "a||b" is the two fields a and b.
std::vector<std::string> SplitFields(std::string_view value);

// One monitor window as the file holds it. A pen's fields are device, parameter, tag, unit and
// decimals, missing ones empty.
struct MonitorSection {
  std::array<std::optional<std::array<std::string, 5>>, kPens> pens{};
  std::string title;
  std::string historyFileName;  // empty: the window does not record
  long scanToSave = 1;
};

struct MonitorFileContent {
  long port = 0;
  std::string baud = "9600";
  std::string timeout = "50";
  std::array<std::optional<devices::NetworkRow>, devices::kNetworkRows> rows{};  // Dev_1..64
  std::array<std::optional<MonitorSection>, kMaxMonitors> graphs{};              // Graph 1..8
};

// Nothing (and the reason in `error`) when the file cannot be opened for reading.
std::optional<MonitorFileContent> ReadMonitorFile(const std::filesystem::path& path,
                                                  std::string& error);

// The section of a monitor: its pens as the window's tag and unit labels show them, the title,
// the recorder. Pens without instrument (`none` or empty) are left out.
MonitorSection SectionOf(const MonitorConfig& config, const std::array<std::string, kPens>& tags,
                         const std::array<std::string, kPens>& units, const std::string& none);

// The child windows of the main window in window-list order: a monitor's section, or nothing
// for a window of another kind (it still takes its position).
using MonitorChildren = std::vector<std::optional<MonitorSection>>;

// Updates (or creates) the file: other sections are kept, "Comm Config" and the graph sections
// are written anew, and the file is replaced whole. False with the reason when it cannot be.
bool WriteMonitorFile(const std::filesystem::path& path, const devices::NetworkModel& network,
                      std::int32_t timeout, const MonitorChildren& children, std::string& error);

// The serial settings and the device table of a file, into the network model (the table is
// emptied first); the time-out changes only when the file's is a number.
void ApplyCommSection(const MonitorFileContent& file, devices::NetworkModel& network,
                      std::int32_t& timeout);

// Fills the configuration dialog from a section as a user would, for the window it serves.
void FillFromSection(ConfMonitor& dialog, const MonitorSection& section);

}  // namespace qg::monitor
