// How long Harrowcfg's window thread goes without processing events while its search tries
// every address on a line where nobody answers: a 5 ms timer records how late it fires. The
// search is cancelled from its wait dialog after a fixed time, as a user would.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "configurator/configurator.h"
#include "configurator/ui/form_dlg_comm.h"
#include "configurator/ui/form_main.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "shell/desktop.h"
#include "sim/harrowmeter_model.h"
#include "sim/rtu_slave.h"

namespace {

QApplication& App() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "search_latency_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // Qt's globals outlive it otherwise
  return *app;
}

void BM_SearchOfASilentLine(benchmark::State& state) {
  App();
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "search_latency_bench";
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  qg::sim::RtuSlave slave;
  std::string error;
  if (!slave.OpenPty(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto model = std::make_shared<qg::sim::HarrowmeterModel>(1, 45000.0);
  slave.AddDevice(1, model);
  slave.SetFaults({.silent = true});
  slave.Start();
  std::ofstream(dir / "config" / "Harrowcfg.ini")
      << "[Ports]\r\nCOM1=" << slave.Path() << "\r\n[Communication]\r\nPort=1\r\n";
  qg::configurator::ConfiguratorPaths paths;
  paths.settingsFile = dir / "config" / "Harrowcfg.ini";
  paths.programDir = dir / "bin";
  qg::platform::ScriptedMessageService boxes;
  qg::platform::FakeClock clock{45000.0};
  qg::shell::RecordingDesktop desktop;
  qint64 worst = 0, worstAt = 0;
  int worstStep = 0;
  for (auto _ : state) {
    qg::configurator::Configurator cfg(paths, boxes, clock);
    qg::configurator::TFormMain form(cfg, desktop);
    form.show();
    form.FormCreate();  // the start-up read times out on the silent line
    form.PageControl().setCurrentIndex(qg::configurator::TFormMain::kPageCommunication);
    boxes.Clear();
    // The probe and the user's Cancel, both on the window thread.
    QElapsedTimer clockMs;
    clockMs.start();
    qint64 last = 0;
    worst = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clockMs.elapsed();
      if (now - last - 5 > worst) {
        worst = now - last - 5;
        worstAt = now;
        worstStep = form.DlgComm().Position();
      }
      last = now;
      auto* cancel = form.DlgComm().findChild<QPushButton*>("ButtonCancel");
      if (now > state.range(0) * 1000 && cancel && cancel->isVisible()) cancel->click();
    });
    probe.start(5);
    boxes.Script(qg::platform::Answer::Ok);  // "Iniciar busca?"
    form.ButtonSearchClick();
  }
  state.counters["worst_ms"] = static_cast<double>(worst);
  state.counters["worst_at_s"] = static_cast<double>(worstAt) / 1000.0;
  state.counters["worst_at_step"] = worstStep;
  slave.Stop();
  fs::remove_all(dir);
}

BENCHMARK(BM_SearchOfASilentLine)
    ->ArgNames({"seconds"})
    ->Arg(30)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
