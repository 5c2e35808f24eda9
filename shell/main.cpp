// quillgraph: the main program.
#include <QApplication>
#include <QIcon>
#include <iostream>
#include <string_view>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/version.h"
#include "shell/locate.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "shell/qt_services.h"

namespace {

// `quillgraph --paths`: where this copy of the program finds its companions, so that an
// installation can be checked without a display.
int PrintPaths(std::ostream& out) {
  // The same call that main makes for the window, so the paths printed are the ones a normal start
  // would use.
  const auto paths = qg::shell::ProgramPaths::ForThisProgram();
  qg::plugins::PluginHost host(qg::platform::PluginDir(paths.programDir));
  out << "plug-ins: " << host.Folder().string() << "\n";
  for (const auto& type : host.ListPlugins()) out << "plug-in: " << type << "\n";
  // A missing companion prints as "(none)" instead of failing, and the command returns 0 either
  // way.
  const auto help = qg::shell::FindHelpFile(paths.programDir);
  out << "help: " << (help ? help->string() : "(none)") << "\n";
  const auto cfg =
      qg::shell::FindProgram(qg::shell::kConfiguratorProgram, paths.programDir, paths.pathVariable);
  out << "harrowcfg: " << (cfg ? cfg->string() : "(none)") << "\n";
  for (const auto& candidate : paths.languageCandidates)
    out << "language: " << candidate.string() << "\n";
  out << "settings: " << paths.settingsFile.string() << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Each option is honoured only as the sole argument, and before any QApplication exists. With
  // more arguments, as in "quillgraph --paths x", the window opens and takes "--paths" as its file
  // argument.
  if (argc == 2 && std::string_view(argv[1]) == "--paths") return PrintPaths(std::cout);
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "quillgraph " << qg::platform::kVersion << "\n";
    return 0;
  }
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << "usage: quillgraph [FILE.mon | FILE.hst]\n"
                 "       quillgraph --paths | --help | --version\n"
                 "Opens the monitor file or history file named, else the device network of the\n"
                 "settings file; --paths shows where this copy finds its companions.\n";
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("quillgraph");
  // The desktop ties the windows to the menu entry, and takes the icon from it where it can.
  QGuiApplication::setDesktopFileName("org.quillgraph.Quillgraph");
  QApplication::setWindowIcon(
      QIcon::fromTheme("org.quillgraph.Quillgraph", QIcon(":/app/org.quillgraph.Quillgraph.svg")));
  qg::shell::QtMessageService messages;
  qg::shell::QtDesktop desktop;
  qg::platform::SystemClock clock;
  qg::shell::Program program(qg::shell::ProgramPaths::ForThisProgram(), messages, desktop, clock);
  const QStringList args = QApplication::arguments();
  // Only the first argument is passed on; any later ones are ignored.
  qg::shell::TFormMain main(program, args.size() > 1 ? args.at(1).toStdString() : std::string());
  // The dialogs come before show(): the first showEvent runs FirstShown, which uses the openers
  // and dialogs that CreateDialogs wires.
  main.CreateDialogs();
  main.show();
  // When exec returns, the window's destructor runs ShutDown, which returns at once if closeEvent
  // already ran it.
  return app.exec();
}
