// Shows Quillgraph's windows for a look under a real display (screenshots), not a test:
//   shell_screens main [FILE.hst|FILE.mon]|monitor
//   FILE.mon|configure|select|about|cfg|advance|ports|help
// ("monitor" shows the monitor configuration dialog over the monitors of FILE.mon)
// with the settings of $XDG_CONFIG_HOME and the plug-ins of the build's program folder. "ports"
// offers the devices of a made-up /dev (a stable name, an adapter, a modem, a UART).
#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>

#include "devices/ui/form_advance.h"
#include "devices/ui/form_configure.h"
#include "devices/ui/form_ports.h"
#include "monitor/ui/form_conf_monitor.h"
#include "monitor/ui/form_graph.h"
#include "monitor/ui/monitor_desk.h"
#include "platform/clock.h"
#include "plugins/ui/form_select_device.h"
#include "shell/form_about.h"
#include "shell/form_cfg.h"
#include "shell/form_progress.h"
#include "shell/form_tit.h"
#include "shell/locate.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/qt_services.h"
#include "shell/splash_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string which = argc > 1 ? argv[1] : "main";
  qg::shell::QtMessageService messages;
  qg::shell::QtDesktop desktop;
  qg::platform::SystemClock clock;
  auto paths = qg::shell::ProgramPaths::ForThisProgram();
  paths.programDir = QG_PROGRAM_DIR;
  qg::shell::Program program(paths, messages, desktop, clock);
  qg::shell::TFormMain main(
      program, (which == "main" || which == "monitor") && argc > 2 ? argv[2] : std::string());
  main.CreateDialogs();
  main.show();
  QTimer::singleShot(500, [&] {
    QWidget* w = nullptr;
    if (which == "configure") w = main.FormConfigure();
    if (which == "select") w = main.FormSelectDevice();
    if (which == "about") w = main.FormAbout();
    if (which == "cfg") w = main.FormCfg();
    if (which == "advance") w = main.FormAdvance();
    if (which == "tit") w = main.FormTit();
    if (which == "progress") w = main.FormProgress();
    if (which == "ports") {
      namespace fs = std::filesystem;
      const fs::path root = fs::temp_directory_path() / "shell_screens_dev";
      fs::remove_all(root);
      fs::create_directories(root / "dev" / "serial" / "by-id");
      for (const char* node : {"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0"})
        std::ofstream(root / "dev" / node).put('\n');
      fs::create_symlink("../../ttyUSB0", root / "dev" / "serial" / "by-id" /
                                              "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
      w = new qg::devices::TFormPorts(program.Settings(),
                                      qg::devices::PortsSetup(program, qg::shell::ConfigureTexts{}),
                                      &main, root / "dev", root / "sys");
    }
    if (which == "monitor")
      if (qg::monitor::TFormGraph* m = main.MonitorDesk()->ActiveMonitor()) {
        main.MonitorDesk()->Activated(*m);
        w = main.MonitorDesk()->FormConfMonitor();
      }
    if (which == "help")
      desktop.ShowHelp({qg::shell::HelpFilePath(paths.programDir), "Configurar", {}});
    if (w) w->show();
  });
  return app.exec();
}
