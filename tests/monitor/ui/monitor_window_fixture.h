#pragma once
// Quillgraph's main window over two simulated Harrowmeters ("Forno" at 1, "Estufa" at 2) on a
// pseudo-terminal mapped to COM1. The date-time is the test's; the millisecond tick is real, as
// the link's time-outs on a real line need.
#include <fcntl.h>
#include <unistd.h>

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "collect/ui/form_collect.h"
#include "harrowmeter/config.h"
#include "harrowmeter/registers.h"
#include "monitor/ui/form_conf_monitor.h"
#include "monitor/ui/form_graph.h"
#include "monitor/ui/monitor_desk.h"
#include "platform/datetime.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"
#include "tests/shell/window_fixture.h"
#include "viewer/ui/file_graphs.h"
#include "viewer/ui/form_file.h"

namespace qg::monitor::testing {

class TestClock final : public platform::Clock {
 public:
  platform::DateTime Now() const override { return now; }
  std::uint64_t TickMs() const override { return real.TickMs(); }
  void AdvanceSeconds(double s) { now += s / 86400.0; }
  platform::DateTime now = 45000.5;
  platform::SystemClock real;
};

class MonitorWindowFixture : public shell::testing::WindowFixture {
 public:
  MonitorWindowFixture() {
    const auto start = *platform::EncodeDateTime(2024, 6, 1, 12, 0, 0);
    forno = std::make_shared<sim::HarrowmeterModel>(1, start);
    estufa = std::make_shared<sim::HarrowmeterModel>(2, start);
    std::string error;
    if (!slave.OpenPty(error)) ADD_FAILURE() << error;
    slave.SetBaud(9600);
    slave.AddDevice(1, forno);
    slave.AddDevice(2, estufa);
    slave.Start();
    AddHarrowmeter();
    WriteSettings("[Ports]\r\nCOM1=" + slave.Path() +
                  "\r\n[Communication]\r\nPort=1\r\nBaud=9600\r\nTimeout=0\r\n"
                  "Address1=1\r\nDevice1=Harrowmeter\r\nLabel1=Forno\r\n"
                  "Address2=2\r\nDevice2=Harrowmeter\r\nLabel2=Estufa\r\n");
  }
  ~MonitorWindowFixture() {
    mainWindow.reset();
    program.reset();
    slave.Stop();
  }

  // The program on this fixture's clock; the main window shown, its dialogs made.
  shell::TFormMain& Begin(const std::string& fileArgument = {}) {
    shell::ProgramPaths paths;
    paths.settingsFile = settingsFile();
    paths.languageCandidates = shell::LanguageCandidates(current.Path(), dir / "config");
    paths.programDir = programDir();
    paths.startDir = current.Path();
    mainWindow.reset();
    program = std::make_unique<shell::Program>(paths, messages, desktop, testClock);
    mainWindow = std::make_unique<shell::TFormMain>(*program, fileArgument);
    mainWindow->CreateDialogs();
    mainWindow->show();
    return *mainWindow;
  }
  MonitorDesk& Desk() { return *mainWindow->MonitorDesk(); }
  TFormConfMonitor& Dialog() { return *Desk().FormConfMonitor(); }
  ConfMonitor& Model() { return Dialog().Model(); }

  // Pen k of the dialog on `device`, parameter entry `param`, tag given so nothing is read.
  void Choose(int k, const std::string& device, int param, const std::string& tag = "T") {
    Dialog().Collect();
    ASSERT_TRUE(Model().Pen(k).SelectDevice(device));
    Model().ParameterList(k);
    Model().Pen(k).paramIndex = param;
    Model().Pen(k).tag = tag;
    Dialog().ShowModel();
  }
  // A scan of the network and a refresh of every monitor, one second later.
  void Second() {
    testClock.AdvanceSeconds(1);
    mainWindow->TimerDDMTimer();
    shell::testing::WaitForScan(*mainWindow);
    for (TFormGraph* w : Desk().Monitors()) w->TimerGraficoTimer();
  }

  // A continuous programme of `samples` one-second samples of channels 1 and 2 in Forno; the
  // readings are 3n + 1 and 500 - 7n, so a sample lost, repeated or swapped shows.
  void StoreProgramme(int samples) {
    namespace reg = harrowmeter::reg;
    const auto write = [this](std::uint16_t r, std::uint16_t v) {
      std::uint16_t echoed = 0;
      EXPECT_EQ(forno->WriteRegister(r, v, echoed), 0) << r;
    };
    for (int ch = 0; ch < 8; ++ch) write(reg::ChannelSetup(ch), ch < 2 ? 0x0080 : 0);
    write(reg::Multiplier(0), 1);
    write(reg::Multiplier(1), 1);
    write(reg::kIntervalTenthsSec, harrowmeter::PackBytes(0, 1));
    write(reg::kIntervalMinHour, 0);
    write(reg::kLoggingMode, 0);
    const auto readings = [this](int n) {
      forno->SetReading(0, static_cast<std::int16_t>(3 * n + 1));
      forno->SetReading(1, static_cast<std::int16_t>(500 - 7 * n));
    };
    readings(0);  // the start takes the first sample
    write(reg::kAcquisitionCommand, harrowmeter::kCommandStart);
    for (int n = 1; n < samples; ++n) {
      readings(n);
      forno->Advance(1000);
    }
  }
  // "&Coletar" of the collection dialog on `device` (it opens the port); the new file graph, if
  // one stayed.
  viewer::TFormFile* Collect(const std::string& device) {
    collect::TFormCollect& dialog = *mainWindow->FormCollect();
    dialog.FillDevices();
    dialog.ComboDevName()->setCurrentText(QString::fromStdString(device));
    const std::size_t before = mainWindow->FileGraphs()->Files().size();
    dialog.ButtonCollectClick();
    const auto& files = mainWindow->FileGraphs()->Files();
    return files.size() > before ? files.back() : nullptr;
  }

  TestClock testClock;
  std::shared_ptr<sim::HarrowmeterModel> forno, estufa;
  sim::RtuSlave slave;
};

}  // namespace qg::monitor::testing
