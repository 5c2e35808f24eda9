// harrowcfg: the Harrowmeter configurator.
#include <QApplication>
#include <iostream>
#include <string_view>

#include "configurator/configurator.h"
#include "configurator/ui/form_main.h"
#include "configurator/ui/harrowcfg_boxes.h"
#include "configurator/ui/url_opener.h"
#include "platform/clock.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "harrowcfg " << qg::platform::kVersion << "\n";
    return 0;
  }
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << "usage: harrowcfg\n"
                 "       harrowcfg --help | --version\n"
                 "The Harrowmeter configurator.\n";
    return 0;
  }
  QApplication app(argc, argv);
  qg::platform::SystemClock clock;
  qg::configurator::HarrowcfgBoxes boxes;
  qg::configurator::DesktopUrlOpener help;
  qg::configurator::Configurator cfg(qg::configurator::ConfiguratorPaths::ForThisProgram(), boxes,
                                     clock);
  qg::configurator::TFormMain form(cfg, help);
  boxes.SetApplicationTitle(cfg.ApplicationTitle());
  form.show();
  form.FormCreate();
  return app.exec();
}
