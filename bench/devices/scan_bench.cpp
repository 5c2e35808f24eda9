// One scan tick of five responsive Harrowmeters at 9600 baud, the simulator pacing its bytes at
// the line's rate: five polls of 8 registers.
#include <benchmark/benchmark.h>

#include <memory>

#include "devices/device.h"
#include "devices/poller.h"
#include "platform/clock.h"
#include "plugins/plugin_host.h"
#include "serial/link.h"
#include "sim/rtu_slave.h"

namespace {

void BM_ScanTickFiveDevices(benchmark::State& state) {
  constexpr std::uint32_t kBaud = 9600;
  // The echo argument comes from the Arg list, 0 or 1; any nonzero value makes the simulator echo
  // each request.
  const bool echo = state.range(0) != 0;
  qg::sim::RtuSlave slave;
  std::string error;
  if (!slave.OpenPty(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  slave.SetBaud(kBaud);
  auto bank = std::make_shared<qg::sim::RegisterBank>();
  // All five addresses share one register bank, so every poll reads the same registers.
  for (std::uint8_t a = 1; a <= 5; ++a) slave.AddDevice(a, bank);
  slave.SetFaults({.echo = echo, .lineTiming = true});
  slave.Start();

  qg::platform::PortMap ports;
  ports.Set(1, slave.Path());
  qg::platform::SystemClock clock;
  qg::serial::Link link(qg::serial::LinkVariant::Quillgraph, ports, clock);
  link.Par().timeout = 50;  // the network dialog's default
  qg::plugins::PluginHost host(QG_PLUGIN_DIR);
  qg::devices::DeviceList devices;
  for (std::uint8_t a = 1; a <= 5; ++a) {
    auto& d =
        devices.Create({"D" + std::to_string(a), "Harrowmeter", "Harrowmeter", a, 1, kBaud}, host);
    d.Scanning = true;
    d.UseCount = 1;
  }
  // The link is opened only after the devices exist; if it cannot open, the run is skipped.
  if (!link.DDM_OpenDriver(1, kBaud)) {
    state.SkipWithError(link.OpenError().c_str());
    return;
  }
  qg::devices::Scanner scanner;
  for (auto _ : state) {
    scanner.Tick(devices, link, host);
    // A nonzero error code after a tick ends the timed loop.
    if (scanner.LastErrorCode() != 0) {
      state.SkipWithError("a poll failed");
      break;
    }
  }
  // Each poll is an 8-byte request and a 21-byte reply (address, function, byte count, 16 data
  // bytes, CRC), plus 8 echoed bytes, at ten bits a byte: 5 × 29 × 10000 / 9600 ≈ 151 ms without
  // echo, 5 × 37 gives ≈ 193 ms with it.
  state.counters["wire_ms"] = 5 * (8 + 21 + (echo ? 8 : 0)) * 10.0 * 1000.0 / kBaud;
  slave.Stop();
}

BENCHMARK(BM_ScanTickFiveDevices)
    ->ArgNames({"echo"})
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
