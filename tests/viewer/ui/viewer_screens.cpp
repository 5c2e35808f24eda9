// Shows the history viewer's windows under a real display and writes each as a PNG, for a look
// (screenshots), not a test:
//   viewer_screens OUTDIR
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <string>

#include "../data_set_builder.h"
#include "collect/ui/form_collect.h"
#include "history/history.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "shell/desktop.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "viewer/ui/file_graphs.h"
#include "viewer/ui/form_file.h"
#include "viewer/ui/form_list.h"
#include "viewer/ui/form_range.h"
#include "widgets/chart.h"

namespace {

using namespace qg;
using viewer::testing::At;
using viewer::testing::DataSet;

// Writes d as a history file called name inside dir and returns the path for OpenHistoryFile.
std::string Save(const std::filesystem::path& dir, const std::string& name,
                 const devices::CDevice& d) {
  const std::string path = (dir / name).string();
  history::SaveGraph(path, d);
  return path;
}

// Pending events run first, so the layout and any zoom or cursor change made just before are
// painted into the grab.
void Shot(QWidget* w, const std::filesystem::path& out) {
  QApplication::processEvents();
  w->grab().save(QString::fromStdString(out.string()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The output directory is the first argument, or the current directory when none is given.
  const std::filesystem::path out = argc > 1 ? argv[1] : ".";
  std::filesystem::create_directories(out);
  platform::ScriptedMessageService messages;
  shell::RecordingDesktop desktop;
  platform::SystemClock clock;
  shell::ProgramPaths paths;
  paths.programDir = QG_PROGRAM_DIR;
  // The settings file is kept in the output directory, beside the pictures.
  paths.settingsFile = out / "Quillgraph.ini";
  shell::Program program(paths, messages, desktop, clock);
  shell::TFormMain main(program, {});
  main.CreateDialogs();
  main.resize(1280, 860);
  main.show();
  viewer::FileGraphs* graphs = main.FileGraphs();
  // The overlay below asks for a title, and this fixed answer keeps the run from stopping at a
  // prompt.
  graphs->askTitle = [](const std::string&) { return std::string("Forno e Estufa"); };

  // Line k is centred on 100 + 30k with a sine of amplitude 25, rounded to one decimal. For k = 1
  // and i = 0 this gives 130 + 25 sin 1 ≈ 151.04, stored as 151.0.
  auto wave = [](int k, std::size_t i) {
    return static_cast<float>(std::round((100 + 30 * k + 25 * std::sin(i / 40.0 + k)) * 10) / 10);
  };
  // 600 samples at 5 s cover 10:00:00 to 10:49:55, filling all 16 pens.
  auto sixteen = DataSet({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 600,
                         At(2002, 3, 1, 10, 0, 0), 5.0, wave);
  sixteen.Title = "Forno 16 canais";
  for (int k = 0; k < 16; ++k) {
    sixteen.Units[k] = "°C";
    sixteen.DecimalPoint[k] = 1;
  }
  viewer::TFormFile* f16 = graphs->OpenHistoryFile(Save(out, "forno16.hst", sixteen));
  graphs->FrameOf(f16)->showMaximized();
  Shot(&main, out / "file_graph_16.png");

  // Zoomed, with the cursor over it.
  f16->ChartFile()->bottomAxis().setRange(At(2002, 3, 1, 10, 10, 0), At(2002, 3, 1, 10, 20, 0));
  f16->ChartFile()->leftAxis().setRange(50, 600);
  QApplication::processEvents();
  // The cursor goes to 10:15:00.5 and value 200, converted to a pixel, so the readout shows as it
  // would after a real mouse move.
  f16->ChartFileMouseMove(
      f16->ChartFile()->positionOf(At(2002, 3, 1, 10, 15, 0, 500), 200).toPoint());
  Shot(&main, out / "file_graph_zoomed.png");
  graphs->Item100percentClick();

  graphs->ItemListClick();
  Shot(&main, out / "list.png");
  graphs->FrameOf(graphs->List())->close();

  // The list window took the active slot, so f16 is made active again before the range dialog is
  // prepared on its chart.
  main.MdiArea()->setActiveSubWindow(graphs->FrameOf(f16));
  main.FormRange()->Prepare(f16->ChartFile(), viewer::kFileGraphDigits);
  main.FormRange()->show();
  Shot(main.FormRange(), out / "zoom_range.png");
  main.FormRange()->hide();
  graphs->FrameOf(f16)->close();

  // Two graphs on different days with equal 5 s intervals and 2 + 1 lines. Once f16 is closed
  // these are the only two file graphs, which the overlay requires.
  auto a = DataSet({0, 1}, 200, At(2002, 3, 1, 10, 0, 0), 5.0, wave);
  a.Title = "Forno";
  auto b = DataSet({0}, 120, At(2002, 3, 2, 8, 0, 0), 5.0, [](int, std::size_t i) {
    return static_cast<float>(60 + 20 * std::cos(i / 15.0));
  });
  b.Title = "Estufa";
  graphs->OpenHistoryFile(Save(out, "forno.hst", a));
  viewer::TFormFile* fb = graphs->OpenHistoryFile(Save(out, "estufa.hst", b));
  main.MdiArea()->setActiveSubWindow(graphs->FrameOf(fb));
  // The overlay is built with estufa active.
  graphs->ItemMergeGraphicClick();
  main.MdiArea()->activeSubWindow()->showMaximized();
  Shot(&main, out / "overlay.png");

  main.FormCollect()->show();
  Shot(main.FormCollect(), out / "collect_dialog.png");
  main.FormCollect()->hide();
  // Every picture is taken synchronously, so the event loop is never entered.
  return 0;
}
