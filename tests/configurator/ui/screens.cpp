// Not a test: Harrowcfg's window on a simulated Harrowmeter, for screenshots. The language file
// is taken from the current folder, as the program does.
#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <string>

#include "configurator/configurator.h"
#include "configurator/settings.h"
#include "configurator/ui/form_main.h"
#include "configurator/ui/harrowcfg_boxes.h"
#include "harrowmeter/registers.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/profile.h"
#include "shell/qt_services.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qg::sim::RtuSlave slave;
  std::string error;
  if (!slave.OpenPty(error)) return 1;
  auto model = std::make_shared<qg::sim::HarrowmeterModel>(
      1, *qg::platform::EncodeDateTime(2024, 3, 20, 14, 30, 9));
  // "alarms": the Diagnóstico page with channel 1 in high alarm, channel 2 in low alarm and
  // status bits set.
  if (argc > 1 && std::string(argv[1]) == "alarms") {
    namespace reg = qg::harrowmeter::reg;
    model->SetRegisterRaw(reg::ChannelSetup(0), model->Register(reg::ChannelSetup(0)) | 0x0200);
    model->SetRegisterRaw(reg::SetPoint1(0), 10);
    model->SetRegisterRaw(reg::ChannelSetup(1), model->Register(reg::ChannelSetup(1)) | 0x0100);
    model->SetRegisterRaw(reg::SetPoint1(1), 1000);
    model->SetFault(1u << 5, true);
    model->SetChannelStatus(2, 0x05);
  }
  slave.AddDevice(1, model);
  slave.Start();
  const auto dir = std::filesystem::temp_directory_path() / "harrowcfg_screens";
  std::filesystem::create_directories(dir);
  qg::platform::ProfileFile settings;
  settings.SetString("Ports", "COM1", slave.Path());
  settings.Save(dir / "Harrowcfg.ini", error);
  qg::configurator::ConfiguratorPaths paths;
  paths.settingsFile = dir / "Harrowcfg.ini";
  paths.languageCandidates = {std::filesystem::current_path() / "HWTR.TRL"};
  qg::platform::SystemClock clock;
  qg::configurator::HarrowcfgBoxes boxes;
  qg::shell::QtDesktop help;
  qg::configurator::Configurator cfg(paths, boxes, clock);
  qg::configurator::TFormMain form(cfg, help);
  boxes.SetApplicationTitle(cfg.ApplicationTitle());
  form.show();
  form.FormCreate();
  // A page's number, or "proglog": the programmed-acquisitions dialog over the Aquisições page.
  const bool progLog = argc > 1 && std::string(argv[1]) == "proglog";
  if (progLog) {
    form.PageControl().setCurrentIndex(qg::configurator::TFormMain::kPageAcquisitions);
    QTimer::singleShot(0, &form, [&form] { form.ButtonProgLogClick(); });
  } else if (argc > 1 && std::string(argv[1]) == "alarms") {
    form.PageControl().setCurrentIndex(qg::configurator::TFormMain::kPageDiagnosis);
  } else if (argc > 1) {
    form.PageControl().setCurrentIndex(std::atoi(argv[1]));
  }
  QTimer::singleShot(argc > 2 ? std::atoi(argv[2]) : 600000, &app, &QApplication::quit);
  const int rc = app.exec();
  slave.Stop();
  return rc;
}
