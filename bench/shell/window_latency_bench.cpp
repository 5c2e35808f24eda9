// How long the window thread goes without processing events while the line is busy: a 5 ms
// timer records how late it fires. Five silent Harrowmeters at 9600 scanned once a second the
// way the program used to (every poll on the window thread) and the way it does now (the tick
// planned and stored on the window thread, read on the link's thread); and a collection of a
// logger's memory at 9600 handed to the link's thread while the window thread waits for it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>

#include "bench/full_logger.h"
#include "collect/collect.h"
#include "devices/device.h"
#include "devices/poller.h"
#include "platform/clock.h"
#include "plugins/plugin_host.h"
#include "serial/link.h"
#include "shell/link_runner.h"
#include "sim/rtu_slave.h"

namespace {

constexpr std::uint32_t kBaud = 9600;

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "window_latency_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// The largest delay, in ms, of a 5 ms timer's firings beyond its interval.
class LatencyProbe {
 public:
  LatencyProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      worst_ = std::max(worst_, now - last_ - 5);
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  qint64 WorstMs() const { return worst_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 worst_ = 0;
};

struct SilentNetwork {
  SilentNetwork() {
    std::string error;
    if (!slave.OpenPty(error)) return;
    slave.SetBaud(kBaud);
    auto bank = std::make_shared<qg::sim::RegisterBank>();
    for (std::uint8_t a = 1; a <= 5; ++a) slave.AddDevice(a, bank);
    slave.SetFaults({.silent = true});
    slave.Start();
    ports.Set(1, slave.Path());
    link.Par().timeout = 50;  // the network dialog's default
    for (std::uint8_t a = 1; a <= 5; ++a) {
      auto& d = devices.Create({"D" + std::to_string(a), "Harrowmeter", "Harrowmeter", a, 1, kBaud},
                               host);
      d.Scanning = true;
      d.UseCount = 1;
    }
    ready = link.DDM_OpenDriver(1, kBaud);
  }
  ~SilentNetwork() { slave.Stop(); }

  qg::sim::RtuSlave slave;
  qg::platform::PortMap ports;
  qg::platform::SystemClock clock;
  qg::serial::Link link{qg::serial::LinkVariant::Quillgraph, ports, clock};
  qg::plugins::PluginHost host{QG_PLUGIN_DIR};
  qg::devices::DeviceList devices;
  qg::devices::Scanner scanner;
  bool ready = false;
};

// Runs the event loop for `seconds` with the scan timer and the probe; the worst delay.
qint64 RunFor(double seconds, const std::function<void()>& tick) {
  LatencyProbe probe;
  QTimer scan;
  scan.setInterval(1000);
  QObject::connect(&scan, &QTimer::timeout, tick);
  scan.start();
  tick();
  QElapsedTimer running;
  running.start();
  while (running.elapsed() < static_cast<qint64>(seconds * 1000))
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return probe.WorstMs();
}

void BM_SilentScanOnWindowThread(benchmark::State& state) {
  App();
  SilentNetwork net;
  if (!net.ready) {
    state.SkipWithError("no line");
    return;
  }
  qint64 worst = 0;
  for (auto _ : state)
    worst = RunFor(static_cast<double>(state.range(0)),
                   [&] { net.scanner.Tick(net.devices, net.link, net.host); });
  state.counters["worst_ms"] = static_cast<double>(worst);
}

void BM_SilentScanOnLinkThread(benchmark::State& state) {
  App();
  SilentNetwork net;
  if (!net.ready) {
    state.SkipWithError("no line");
    return;
  }
  qint64 worst = 0;
  std::uint64_t skipped = 0;
  for (auto _ : state) {
    qg::shell::LinkRunner runner(net.link);
    QObject context;
    bool inFlight = false;
    // As the main window's scan timer does it.
    worst = RunFor(static_cast<double>(state.range(0)), [&] {
      if (inFlight) {
        ++skipped;
        return;
      }
      auto plan = std::make_shared<qg::devices::TickPlan>(
          net.scanner.Plan(net.devices, runner.PortOpen(), net.host));
      if (plan->polls.empty()) return;
      inFlight = true;
      runner.Post([plan](qg::serial::Link& link) { qg::devices::RunTick(*plan, link); }, &context,
                  [&, plan] {
                    inFlight = false;
                    net.scanner.Finish(*plan, net.devices);
                  });
    });
    // The tick still on the line ends before the runner does.
    while (inFlight) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  state.counters["worst_ms"] = static_cast<double>(worst);
  state.counters["skipped_ticks"] = static_cast<double>(skipped);
}

void BM_CollectionOnLinkThread(benchmark::State& state) {
  App();
  qg::bench::FullLogger logger(static_cast<std::uint32_t>(state.range(0)), kBaud, 50);
  if (!logger.Error().empty()) {
    state.SkipWithError(logger.Error().c_str());
    return;
  }
  qg::collect::CollectRequest request;
  request.name = "D1";
  request.deviceType = "Harrowmeter";
  qint64 worst = 0;
  for (auto _ : state) {
    qg::shell::LinkRunner runner(logger.Link());
    LatencyProbe probe;
    qg::collect::CollectOutcome outcome;
    runner.RunWithInput(
        [&](qg::serial::Link& l) { outcome = qg::collect::Collect(request, l, logger.Clock()); });
    worst = probe.WorstMs();
    if (outcome.result != qg::collect::kCollectOk) {
      state.SkipWithError("the collection failed");
      break;
    }
  }
  state.counters["worst_ms"] = static_cast<double>(worst);
}

BENCHMARK(BM_SilentScanOnWindowThread)
    ->ArgNames({"seconds"})
    ->Arg(30)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_SilentScanOnLinkThread)
    ->ArgNames({"seconds"})
    ->Arg(30)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(BM_CollectionOnLinkThread)
    ->ArgNames({"words"})
    ->Arg(16384)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
