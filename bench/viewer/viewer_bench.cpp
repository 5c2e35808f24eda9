// Opening a large history file in a file graph window (load, lines, first paint) with the
// process's peak memory over that time, and scrolling its list to the last row.
//   argument: records in the file (16 channels each)
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "history/history.h"
#include "history/history_file.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/message_service.h"
#include "shell/desktop.h"
#include "shell/form_progress.h"
#include "shell/program.h"
#include "viewer/ui/form_file.h"
#include "viewer/ui/form_list.h"
#include "widgets/chart.h"
#include "widgets/workbook.h"

namespace {

using namespace qg;

// Creates the process's single QApplication on the first call. It picks the offscreen platform
// unless the environment already names one, so the benchmarks run without a display. argc and argv
// are static because Qt requires them to stay valid for as long as the application exists.
QApplication& App() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "viewer_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// A file of `records` records, 16 channels of slowly varying values, one record a second.
std::string MakeFile(std::int64_t records) {
  // The name includes the process id and the record count, so each run and each size gets its own
  // file. A second benchmark in the same process with the same argument reuses the file the first
  // one wrote.
  const auto path =
      std::filesystem::temp_directory_path() /
      ("qg_viewer_bench_" + std::to_string(::getpid()) + "_" + std::to_string(records) + ".hst");
  // Returns early, so the file for a given path is written at most once per process.
  if (std::filesystem::exists(path)) return path.string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  history::HistoryHeader h;
  h.DeviceType = "Harrowmeter";
  h.Title = "Bancada";
  h.Seconds = 1;
  const auto hb = history::EncodeHeader(h);
  out.write(reinterpret_cast<const char*>(hb.data()), hb.size());
  for (int k = 0; k < history::kChannels; ++k) {
    history::HistoryChannelBlock b;
    b.Present = 1;
    b.Tag = "C" + std::to_string(k + 1);
    b.DecimalPoint = 1;
    const auto bb = history::EncodeChannelBlock(b);
    out.write(reinterpret_cast<const char*>(bb.data()), bb.size());
  }
  // Times are doubles counted in days, so one second is 1/86400. Record 86400 is therefore stamped
  // exactly one day after start.
  const double start = *platform::EncodeDateTime(2024, 6, 1, 0, 0, 0);
  history::HistoryRecord r;
  for (std::int64_t i = 0; i < records; ++i) {
    r.Time = start + static_cast<double>(i) / 86400.0;
    for (int k = 0; k < history::kChannels; ++k)
      r.Raw[k] = static_cast<std::int16_t>(500 + 400 * std::sin(i / 5000.0 + k));
    const auto rb = history::EncodeRecord(r);
    out.write(reinterpret_cast<const char*>(rb.data()), rb.size());
  }
  return path.string();
}

// The peak resident size since the last reset, in bytes; the reset makes the peak the current.
long PeakRss() {
  // Reads VmHWM, given in kB, from the process status file. If the file cannot be opened it
  // returns 0, and the counters then show no baseline.
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb * 1024;
}
void ResetPeakRss() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// Members are built in declaration order, so messages, desktop and clock exist before program is
// constructed from them, and progress is built after program.
struct Harness {
  Harness() : program(shell::ProgramPaths{}, messages, desktop, clock), progress(program) {}
  platform::ScriptedMessageService messages;
  shell::RecordingDesktop desktop;
  platform::FakeClock clock{45000.0};
  shell::Program program;
  shell::TFormProgress progress;
};

// The timed part is creating the form, loading the file, Fill and the first render into an image.
// Reading the peak, destroying the form and trimming the heap are paused, so they are not counted.
void OpenFileGraph(benchmark::State& state) {
  App();
  const std::string path = MakeFile(state.range(0));
  const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
  Harness h;
  double peakRatio = 0.0, peakBytes = 0.0, baseBytes = 0.0;
  for (auto _ : state) {
    // Pending events and the peak reset run with the clock stopped. before then holds the baseline
    // that growth is measured from.
    state.PauseTiming();
    QApplication::processEvents();
    ResetPeakRss();
    const long before = PeakRss();
    state.ResumeTiming();
    {
      auto form = std::make_unique<viewer::TFormFile>(viewer::FileTexts{}, 1);
      form->resize(1280, 800);
      auto loaded = history::LoadGraph(path);
      form->Fill(std::move(loaded.data), &h.progress);
      QImage image(form->size(), QImage::Format_RGB32);
      form->render(&image);  // the first paint, chart included
      benchmark::DoNotOptimize(image.bits());
      state.PauseTiming();
      const long peak = PeakRss();
      peakBytes = static_cast<double>(peak);
      baseBytes = static_cast<double>(before);
      // Growth per byte of file: a 100 MB peak over a 60 MB baseline with a 40 MB file gives 1.0.
      peakRatio = static_cast<double>(peak - before) / fileBytes;
      // Destroyed while timing is still paused, so teardown is left out of the measurement.
      form.reset();
      // Freed memory back to the system, so that the next iteration's peak starts from the
      // program's own size and not from what the allocator kept of this one.
      malloc_trim(0);
      state.ResumeTiming();
    }
  }
  // Each iteration overwrites the three peak values, so the counters report the last iteration
  // only.
  state.counters["file_MB"] = fileBytes / 1e6;
  state.counters["peak_MB"] = peakBytes / 1e6;
  state.counters["before_MB"] = baseBytes / 1e6;
  state.counters["growth_per_file_byte"] = peakRatio;
  state.counters["peak_per_file_byte"] = peakBytes / fileBytes;
}
BENCHMARK(OpenFileGraph)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The untimed setup fills a file form and opens a maximized list form in an MDI area. It is shown
// and given one event pass so the table exists before sheet(0) is looked up. Each iteration
// scrolls back to the top untimed, then times the scroll to the bottom and one render of the
// viewport.
void ListScrollToLastRow(benchmark::State& state) {
  App();
  const std::string path = MakeFile(state.range(0));
  Harness h;
  QMdiArea mdi;
  mdi.resize(1280, 800);
  // Created with new because addSubWindow hands both forms to the MDI area, which destroys them
  // along with itself.
  auto* form = new viewer::TFormFile(viewer::FileTexts{}, 1);
  form->Fill(history::LoadGraph(path).data, nullptr);
  mdi.addSubWindow(form)->setWindowTitle(QString::fromStdString(path));
  auto* list = new viewer::TFormList(h.program, {form}, path);
  mdi.addSubWindow(list)->showMaximized();
  mdi.show();
  QApplication::processEvents();
  QTableView* view = list->BookData()->sheet(0).view();
  QImage image(view->viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    state.PauseTiming();
    view->scrollToTop();
    QApplication::processEvents();
    state.ResumeTiming();
    view->scrollToBottom();
    view->viewport()->render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  state.counters["rows"] = list->BookData()->sheet(0).lastRow();
}
BENCHMARK(ListScrollToLastRow)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
