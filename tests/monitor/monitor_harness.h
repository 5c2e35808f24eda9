/*
 * Provides the fixture for the pen dialog tests: a fake window and a fake progress view that only
 * record what they are told, plus a base class that wires the simulator, link, plug-in host,
 * device lists, histories and scripted messages into one dialog. Members are built in declaration
 * order: the link uses the port map, the clock and the denied path declared before it, and the
 * dialog takes references to the objects declared before it. The constructor starts the simulated
 * line and makes a per-test directory. The destructor closes the driver before stopping the
 * simulator, then deletes the directory.
 */
#pragma once
// A monitor configuration without windows: a simulated Harrowmeter on a pseudo-terminal, the
// real plug-in, the device network and a monitor window that records what it was told.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "devices/device.h"
#include "devices/network.h"
#include "history/history.h"
#include "monitor/conf_monitor.h"
#include "monitor/monitor_target.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/message_service.h"
#include "platform/serial_port.h"
#include "plugins/plugin_host.h"
#include "serial/link.h"
#include "serial/link_access.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"
#include "tests/serial/denied_opener.h"

namespace qg::monitor::testing {

// Every override only stores or returns fields, so tests check the window's state directly.
// Indices are cast without a range check, so k must lie in 0 to kPens-1.
class FakeWindow final : public MonitorTarget {
 public:
  explicit FakeWindow(std::string caption = "Monitoração 1")
      : config(MonitorConfig::Initial("Nenhum")), caption_(std::move(caption)) {}
  MonitorConfig& Config() override { return config; }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& c) override { caption_ = c; }
  bool SeriesActive(int k) const override { return active[static_cast<std::size_t>(k)]; }
  void SetSeriesActive(int k, bool a) override { active[static_cast<std::size_t>(k)] = a; }
  std::string TagText(int k) const override { return tags[static_cast<std::size_t>(k)]; }
  std::string UnitText(int k) const override { return units[static_cast<std::size_t>(k)]; }
  void SetPenLabels(int k, const std::string& t, const std::string& u) override {
    tags[static_cast<std::size_t>(k)] = t;
    units[static_cast<std::size_t>(k)] = u;
  }
  void SetValueText(int k, const std::string& t) override {
    values[static_cast<std::size_t>(k)] = t;
  }
  void SetChartTitle(const std::string& t) override { chartTitle = t; }
  void SetTimerRunning(bool r) override { timer = r; }
  void RecorderChanged() override { ++recorderChanges; }
  void CloseWindow() override { closed = true; }

  MonitorConfig config;
  std::array<bool, kPens> active{};
  std::array<std::string, kPens> tags{}, units{}, values{};
  std::string chartTitle;
  bool timer = false;
  bool closed = false;
  int recorderChanges = 0;

 private:
  std::string caption_;
};

// Show records its arguments and Hide only clears the shown flag, so the last caption, label and
// percentage stay readable after the progress view closes.
class FakeProgress final : public ProgressView {
 public:
  void Show(const std::string& c, const std::string& l, int p) override {
    shown = true;
    caption = c;
    label = l;
    percent = p;
  }
  void SetLabel(const std::string& l) override { label = l; }
  void SetPercent(int p) override { percent = p; }
  void Repaint() override {}
  void Hide() override { shown = false; }
  bool shown = false;
  std::string caption, label;
  int percent = 0;
};

// Two Harrowmeters at addresses 1 and 2 on one line, "Forno" and "Estufa" in the network.
class MonitorHarness : public ::testing::Test {
 protected:
  MonitorHarness() {
    // Both models share one start time, so their clocks begin together.
    const auto start = *platform::EncodeDateTime(2024, 6, 1, 12, 0, 0);
    fornoModel = std::make_shared<sim::HarrowmeterModel>(1, start);
    estufaModel = std::make_shared<sim::HarrowmeterModel>(2, start);
    std::string error;
    // A constructor cannot use a fatal assertion, so a failed terminal is recorded and set-up goes
    // on.
    if (!slave.OpenPty(error)) ADD_FAILURE() << error;
    slave.SetBaud(9600);
    slave.AddDevice(1, fornoModel);
    slave.AddDevice(2, estufaModel);
    // Maps COM1 to the pseudo-terminal, which is where ApplyNetwork later puts the network.
    ports.Set(1, slave.Path());
    slave.Start();
    link.Par().timeout = 0;

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The directory is named by process id and test name, and removed first, so leftovers from an
    // earlier run cannot affect a test.
    dir = std::filesystem::temp_directory_path() /
          ("qg_monitor_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~MonitorHarness() override {
    // Closed before the slave stops, so the link is not left talking to a line that is shutting
    // down.
    link.DDM_CloseDriver();
    slave.Stop();
    std::filesystem::remove_all(dir);
  }

  // Rows 1 and 2 of the network on COM1 at 9600, applied; the pen lists follow.
  void ApplyNetwork() {
    network.portIndex = 1;
    network.baud = "9600";
    network.Row(1) = {"1", "Harrowmeter", "Forno"};
    network.Row(2) = {"2", "Harrowmeter", "Estufa"};
    // The callback refills the pens' device lists once the network is applied, so Choose can find
    // Forno and Estufa.
    ASSERT_TRUE(
        devices::ApplyNetwork(network, devices, host, [this] { conf.RefillDeviceLists(); }).ok);
  }
  // Pen k (0-based) on `device`, following parameter entry `param`.
  void Choose(int k, const std::string& device, int param) {
    PenControls& p = conf.Pen(k);
    ASSERT_TRUE(p.SelectDevice(device)) << device;
    // Refills the parameter list for the new device before the index is set, so the index points
    // into the current list.
    conf.ParameterList(k);
    p.paramIndex = param;
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // Reads regs registers as text, with the high byte first. For example, a register holding 'T'
  // high and 'C' low gives "TC".
  static std::string Text(std::shared_ptr<sim::HarrowmeterModel>& m, std::uint16_t reg, int regs) {
    std::string s;
    for (int i = 0; i < regs; ++i) {
      const std::uint16_t w = m->Register(static_cast<std::uint16_t>(reg + i));
      s += static_cast<char>(w >> 8);
      s += static_cast<char>(w & 0xFF);
    }
    return s;
  }
  // Writes two characters per register, high byte first, and pads with spaces. "TC-1" in 4
  // registers becomes "TC", "-1", "  ", "  ", and characters beyond 2*regs are dropped.
  static void PutText(sim::HarrowmeterModel& m, std::uint16_t reg, int regs,
                      const std::string& text) {
    for (int i = 0; i < regs; ++i) {
      const auto at = [&](std::size_t j) {
        return j < text.size() ? static_cast<std::uint8_t>(text[j]) : std::uint8_t{' '};
      };
      m.SetRegisterRaw(static_cast<std::uint16_t>(reg + i),
                       static_cast<std::uint16_t>(at(2 * i) << 8 | at(2 * i + 1)));
    }
  }

  std::shared_ptr<sim::HarrowmeterModel> fornoModel, estufaModel;
  sim::RtuSlave slave;
  platform::PortMap ports;
  platform::SystemClock clock;
  // A device at this path refuses us for lack of permission.
  std::string deniedPath;
  serial::Link link{serial::LinkVariant::Quillgraph, ports, clock,
                    qg::testing::OpenerDenying(deniedPath)};
  serial::DirectLinkAccess linkAccess{link};
  plugins::PluginHost host{QG_PLUGIN_FIXTURES};
  devices::DeviceList devices;
  devices::NetworkModel network;
  history::HistoryList histories;
  platform::ScriptedMessageService messages;
  FakeProgress progress;
  ConfMonitor conf{{devices, network, host, linkAccess, histories, messages, progress}};
  FakeWindow window;
  std::filesystem::path dir;
};

}  // namespace qg::monitor::testing
