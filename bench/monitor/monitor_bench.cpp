// One second of the monitors at their fullest: eight monitor windows of eight pens, each pen's
// trace already holding its 600 points. A tick reads every pen, drops the oldest point, adds
// the new one, moves the time axis and checks the alarms; the redraw paints each window (chart,
// pen panels, status line) as the screen would.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <memory>
#include <vector>

#include "devices/device.h"
#include "monitor/pen_value.h"
#include "monitor/ui/form_graph.h"
#include "monitor/ui/monitor_desk.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "shell/desktop.h"
#include "shell/form_progress.h"
#include "shell/monitor_count.h"
#include "shell/program.h"
#include "shell/texts.h"
#include "widgets/chart.h"

namespace {

using namespace qg;

// Uses the offscreen platform unless one is set, so no display is needed; the static application
// is made once and shared by both benchmarks.
QApplication& App() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "monitor_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Every desktop request reports success without doing anything.
class NoDesktop final : public shell::Desktop {
 public:
  bool OpenUrl(const std::string&, std::function<void()>) override { return true; }
  void ShowHelp(const shell::HelpPage&) override {}
  bool StartDetached(const std::filesystem::path&, const std::vector<std::string>&) override {
    return true;
  }
};

constexpr int kWindows = 8;

struct Monitors {
  // The program is built in the initializer list from messages, desktop and clock, which are
  // declared earlier and so exist first.
  Monitors() : program(shell::ProgramPaths{}, messages, desktop, clock) {
    // Progress and desk take the program, so they are made in the body once it exists.
    progress = std::make_unique<shell::TFormProgress>(program);
    desk = std::make_unique<monitor::MonitorDesk>(program, mdi, count, *progress, texts, nullptr);
    mdi.resize(1280, 900);
    for (int w = 0; w < kWindows; ++w) {
      // A device of eight parameters, as the poller leaves it.
      devices::CDevice& d = program.Devices().Create(
          {"Dev" + std::to_string(w), "Bench", "Bench", static_cast<std::uint8_t>(w + 1), 1, 9600},
          program.Host());
      d.ChannelCount = monitor::kPens;
      for (int k = 0; k < monitor::kPens; ++k) d.ParamNames[k] = "Canal " + std::to_string(k + 1);
      const std::uint32_t ones[monitor::kPens] = {1, 1, 1, 1, 1, 1, 1, 1};
      d.RebuildValueStorage(ones, monitor::kPens);
      d.Scanning = true;
      monitor::TFormGraph* window = desk->CreateMonitor(false);
      window->resize(720, 420);
      for (int k = 0; k < monitor::kPens; ++k) {
        monitor::MonitorPen& pen = window->Config().Pens[static_cast<std::size_t>(k)];
        pen.Device = &d;
        pen.DeviceName = d.Name;
        pen.ParamName = d.ParamNames[k];
        pen.DecimalPoint = 1;
        pen.PenEnabled = true;
        pen.AlarmHighOn = true;
        // Readings range over 0..999, so values above 900 keep the high alarm firing and its check
        // in every tick.
        pen.AlarmHigh = 900.0f;
        window->SetSeriesActive(k, true);
      }
      windows.push_back(window);
      devicesOf.push_back(&d);
    }
    // Fills each trace to monitor::kMaxPoints points, so every measured tick drops a point as well
    // as adding one.
    for (int t = 0; t < monitor::kMaxPoints; ++t) Tick();
  }
  // New readings, one second later, and every window's refresh.
  void Tick() {
    // Each tick is one second later on the fake clock.
    clock.AdvanceMs(1000);
    ++step;
    for (std::size_t w = 0; w < devicesOf.size(); ++w)
      for (int k = 0; k < monitor::kPens; ++k)
        devicesOf[w]->SetLatestValue(k, static_cast<float>((step * 7 + k * 131 + w * 17) % 1000));
    for (monitor::TFormGraph* window : windows) window->TimerGraficoTimer();
  }
  void Redraw() {
    for (monitor::TFormGraph* window : windows) {
      // The image is remade only when a window's size differs from it; at the shared 720 × 420 it
      // is reused.
      if (image.size() != window->size()) image = QImage(window->size(), QImage::Format_RGB32);
      window->render(&image);
    }
  }

  // App() comes first among the members, so the application exists before the MDI area and the
  // windows are built.
  QApplication& app = App();  // before any widget
  platform::ScriptedMessageService messages;
  NoDesktop desktop;
  platform::FakeClock clock{46000.5};
  shell::Program program;
  QMdiArea mdi;
  shell::MonitorCount count;
  shell::MainTexts texts;
  std::unique_ptr<shell::TFormProgress> progress;
  std::unique_ptr<monitor::MonitorDesk> desk;
  std::vector<monitor::TFormGraph*> windows;
  std::vector<devices::CDevice*> devicesOf;
  QImage image;
  long step = 0;
};

Monitors& Full() {
  // One static set of monitors serves both benchmarks, so the second continues from the ticks the
  // first left.
  static Monitors m;
  return m;
}

void BM_RefreshTick(benchmark::State& state) {
  Monitors& m = Full();
  for (auto _ : state) m.Tick();
  // The first window's first series count after the run shows how many points the ticks worked on.
  state.counters["points/series"] = m.windows[0]->Chart1()->series(0).count();
}
BENCHMARK(BM_RefreshTick)->Unit(benchmark::kMicrosecond);

void BM_RefreshTickAndRedraw(benchmark::State& state) {
  Monitors& m = Full();
  for (auto _ : state) {
    m.Tick();
    m.Redraw();
  }
  state.counters["points/series"] = m.windows[0]->Chart1()->series(0).count();
}
BENCHMARK(BM_RefreshTickAndRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
