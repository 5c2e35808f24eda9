// harrowcfg: the Harrowmeter configurator.
#include <QApplication>

#include "configurator/configurator.h"
#include "configurator/ui/form_main.h"
#include "configurator/ui/harrowcfg_boxes.h"
#include "configurator/ui/url_opener.h"
#include "platform/clock.h"

int main(int argc, char** argv) {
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
