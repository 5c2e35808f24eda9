// harrowcfg: the Harrowmeter configurator.
#include <QApplication>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>

#include "configurator/configurator.h"
#include "configurator/ui/form_main.h"
#include "configurator/ui/harrowcfg_boxes.h"
#include "platform/clock.h"
#include "platform/version.h"
#include "shell/locate.h"
#include "shell/qt_services.h"

namespace {

// `harrowcfg --paths`: where this copy finds its help, its texts and its settings, so that an
// installation can be checked without a display.
int PrintPaths(std::ostream& out) {
  const auto paths = qg::configurator::ConfiguratorPaths::ForThisProgram();
  std::error_code ec;
  // The error_code overload of absolute does not throw when the path cannot be resolved; it prints
  // an empty path instead.
  const auto help = qg::shell::FindHelpFile(paths.programDir, qg::configurator::kHelpFileName);
  out << "help: " << (help ? std::filesystem::absolute(*help, ec).string() : "(none)") << "\n";
  // Every language candidate is printed in order, whether or not the file exists.
  for (const auto& candidate : paths.languageCandidates)
    out << "language: " << candidate.string() << "\n";
  out << "settings: " << paths.settingsFile.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // An option is recognised only as the sole argument; any other command line falls through and
  // opens the window.
  if (argc == 2 && std::string_view(argv[1]) == "--paths") return PrintPaths(std::cout);
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "harrowcfg " << qg::platform::kVersion << "\n";
    return 0;
  }
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << "usage: harrowcfg\n"
                 "       harrowcfg --paths | --help | --version\n"
                 "The Harrowmeter configurator; --paths shows where this copy finds its help\n"
                 "and its texts.\n";
    return 0;
  }
  // The text-only options return before QApplication is built, so they need no display.
  QApplication app(argc, argv);
  qg::platform::SystemClock clock;
  qg::configurator::HarrowcfgBoxes boxes;
  qg::shell::QtDesktop help;
  // clock, boxes and help are declared before cfg and form, so they are destroyed after the
  // objects that hold references to them.
  qg::configurator::Configurator cfg(qg::configurator::ConfiguratorPaths::ForThisProgram(), boxes,
                                     clock);
  qg::configurator::TFormMain form(cfg, help);
  // The title can be set only once cfg exists; until then a box without a caption has an empty
  // title.
  boxes.SetApplicationTitle(cfg.ApplicationTitle());
  form.show();
  // FormCreate runs after the window is shown and before the event loop starts.
  form.FormCreate();
  return app.exec();
}
